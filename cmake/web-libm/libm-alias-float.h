/* Expands to nothing, so a source's alias lines declare no symbols. */
#define libm_alias_float(from, to)
