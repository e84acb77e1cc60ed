#pragma once

#include <cstdint>

namespace tankora {

// Rounds to the nearest integer, ties to even, independent of the floating-point environment's
// rounding mode, and reduces the result to its low 16 bits as a pixel coordinate. A value whose
// rounded form does not fit in 32 bits (or NaN) fails with "Overflow": reducing such a value
// would make an arbitrary pixel out of a meaningless coordinate.
std::int16_t round_to_pixel(long double value);

}  // namespace tankora
