#pragma once

// Single-precision arithmetic as the program does it: operands widened to long double (a 64-bit
// significand on x86-64), one rounding to nearest when the result is stored as a single.

namespace tankora {

// Stores an intermediate result as a single: rounded to nearest; "Overflow" for a result beyond
// the single range or an invalid operation (NaN); results below the range become subnormal or 0.
float store_single(long double value);

// a / b stored as a single: 0 / 0 is an invalid operation ("Overflow"), a non-zero value over
// zero is "Division by zero".
float divide_single(long double a, long double b);

}  // namespace tankora
