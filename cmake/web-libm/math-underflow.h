/*
 * Turns the underflow checks into empty statements that never evaluate their argument.
 */
#ifndef HH_MATH_UNDERFLOW_H
#define HH_MATH_UNDERFLOW_H
#include <math-barriers.h>
#define math_check_force_underflow(x) do { } while (0)
#define math_check_force_underflow_nonneg(x) do { } while (0)
#define math_check_force_underflow_complex(x) do { } while (0)
#endif
