/* Yields its argument unchanged, as WebAssembly float arithmetic carries no excess precision to
   round away. */
#define math_narrow_eval(x) (x)
