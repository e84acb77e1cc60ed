#pragma once

#include <cstdint>
#include <optional>

namespace tankora {

struct SingleConversion {
  float value = 0;
  bool overflow = false;
};

// The single for significand x 10^exponent, rounded the way the number reader does it: once to
// a 64-bit significand, then to the nearest double (beyond the double range: overflow), then to
// the nearest single (beyond its range: overflow; too small: a subnormal or 0). Each rounding is
// to nearest with ties to even, done on exact integers so that no host rounding mode or library
// formatting enters. Exponents of any size are fine.
SingleConversion decimal_to_single(std::uint64_t significand, std::int64_t exponent);

// The same conversion on the exact integers alone, without the shortcut below; tests hold the
// shortcut to it.
SingleConversion decimal_to_single_exact(std::uint64_t significand, std::int64_t exponent);

// The shortcut decimal_to_single takes for short decimals such as the log's figures: the single,
// or nothing when it cannot be sure of giving exactly what the exact conversion gives (too many
// digits, too large an exponent, or a value too close to the halfway point between two singles).
// It needs the start-up's rounding to nearest.
std::optional<float> short_decimal_to_single(std::uint64_t significand, std::int64_t exponent);

}  // namespace tankora
