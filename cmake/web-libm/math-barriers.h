/*
 * Empty asm statements keep the compiler from folding or dropping float operations.
 */
#ifndef HH_MATH_BARRIERS_H
#define HH_MATH_BARRIERS_H
#define math_opt_barrier(x) ({ __typeof(x) hh_x = (x); __asm__ volatile("" : "+r"(hh_x)); hh_x; })
#define math_force_eval(x) ({ __typeof(x) hh_x = (x); __asm__ volatile("" : : "r"(hh_x)); })
#endif
