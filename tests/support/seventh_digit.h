#pragma once

#include <cmath>

namespace tankora::testing {

// Whether a figure read back from its written text is as close as the figure text allows:
// writing keeps 7 significant digits (at most half a unit of the seventh digit away) and reading
// takes the nearest single to the text (at most one step of the single further).
inline bool within_seventh_digit(float read_back, float written) {
  if (written == 0) return read_back == 0;
  const long double magnitude = std::fabs(static_cast<long double>(written));
  const long double unit = std::pow(10.0L, std::floor(std::log10(magnitude)) - 6);
  const long double step =
      std::fabs(std::nextafter(written, 0.0F) - static_cast<long double>(written));
  return std::fabs(static_cast<long double>(read_back) - written) <= unit / 2 + step;
}

}  // namespace tankora::testing
