#include "screen/pixel_rounding.h"

#include <cmath>

#include "runtime/fatal_error.h"

namespace tankora {

std::int16_t round_to_pixel(long double value) {
  long double whole = std::floor(value);
  // The fraction of a binary floating-point number is exact, so the tie test is exact too.
  const long double fraction = value - whole;
  if (fraction > 0.5L || (fraction == 0.5L && std::fmod(whole, 2.0L) != 0.0L)) whole += 1.0L;
  if (!(whole >= -2147483648.0L && whole <= 2147483647.0L)) RaiseError(ErrorCode::kOverflow);
  const auto wide = static_cast<std::int32_t>(whole);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(wide)));
}

}  // namespace tankora
