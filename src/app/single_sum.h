#pragma once

#include <cmath>

#include "core/run_end.h"

namespace tankora {

// a + b stored as a single, as store_single stores their extended sum: "Overflow" for a sum
// beyond the single range or an invalid one (infinities of both signs). The sum of two singles
// rounded once to a single is the number a rounding to 64 bits and then to 24 gives, since a
// first rounding to at least 2 x 24 + 2 bits never changes the second; and a sum beyond the
// range becomes an infinity either way. The passes over the log add in singles this way for
// every record, without a trip through the extended registers.
inline float add_singles(float a, float b) {
  const float sum = a + b;
  if (!std::isfinite(sum)) RaiseError(ErrorCode::kOverflow);
  return sum;
}

}  // namespace tankora
