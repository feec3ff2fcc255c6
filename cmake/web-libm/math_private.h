/* The web build's float maths: glibc's own float functions (from Debian's
   glibc source), so the browser computes sinf, acosf, atan2f, ... bit for
   bit as the native game does (emscripten's C library rounds some results
   differently, and a replayed level then drifts by a few micrometres).
   This header and its neighbours give just enough of glibc's internal
   headers to compile those files on their own; scripts/build-web.sh does. */
#ifndef HH_MATH_PRIVATE_H
#define HH_MATH_PRIVATE_H
#include <errno.h>
#include <float.h>
#include <math.h>
#include <stdint.h>

#define attribute_hidden
#define strong_alias(name, alias)
#define __glibc_likely(c) __builtin_expect(!!(c), 1)
#define __glibc_unlikely(c) __builtin_expect(!!(c), 0)
#define __set_errno(e) (errno = (e))

typedef union {
    float value;
    uint32_t word;
} ieee_float_shape_type;
#define GET_FLOAT_WORD(i, d) \
    do { ieee_float_shape_type gf_u; gf_u.value = (d); (i) = gf_u.word; } while (0)
#define SET_FLOAT_WORD(d, i) \
    do { ieee_float_shape_type sf_u; sf_u.word = (i); (d) = sf_u.value; } while (0)
#define issignaling(x) __extension__({ float hh_f = (x); uint32_t hh_w; GET_FLOAT_WORD(hh_w, hh_f); \
    (hh_w & 0x7fffffffu) > 0x7f800000u && !(hh_w & 0x00400000u); })

/* glibc's internal names for the public functions. */
#define __ieee754_sqrtf sqrtf
#define __ieee754_atan2f atan2f
#define __ieee754_acosf acosf
#define __ieee754_asinf asinf
#define __ieee754_log10f log10f
#define __ieee754_logf logf
#define __atanf atanf
#define __sqrtf sqrtf
#define __fabsf fabsf
#define __sinf sinf
#define __cosf cosf
#define __sincosf sincosf
#define __tanf tanf
#define __cbrtf cbrtf
#define __hypotf hypotf
#define __frexpf frexpf
#define __ldexpf ldexpf
#define __scalbnf scalbnf
/* Its helpers under names of their own, clear of the C library's. */
#define __math_oflowf __hh_math_oflowf
#define __math_uflowf __hh_math_uflowf
#define __math_may_uflowf __hh_math_may_uflowf
#define __math_divzerof __hh_math_divzerof
#define __math_invalidf __hh_math_invalidf
#define __kernel_tanf __hh_kernel_tanf
#define __sincosf_table __hh_sincosf_table
#define __inv_pio4 __hh_inv_pio4
float __kernel_tanf(float x, float y, int iy);
#endif
