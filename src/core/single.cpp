/*
 * Narrows wide results to single and turns those that are not finite into run-time errors.
 */
#include "core/single.h"

#include <cmath>

#include "core/run_end.h"

namespace tankora {

float store_single(long double value) {
  // Tested separately because a NaN is not an infinity and would pass the check below.
  if (std::isnan(value)) RaiseError(ErrorCode::kOverflow);
  const float stored = static_cast<float>(value);
  if (std::isinf(stored)) RaiseError(ErrorCode::kOverflow);
  return stored;
}

float divide_single(long double a, long double b) {
  // Compares equal for -0 as well, so neither zero reaches the division.
  if (b == 0.0L) {
    if (a == 0.0L || std::isnan(a)) RaiseError(ErrorCode::kOverflow);
    RaiseError(ErrorCode::kDivisionByZero);
  }
  return store_single(a / b);
}

}  // namespace tankora
