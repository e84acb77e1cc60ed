#pragma once

#include <array>
#include <bit>
#include <cstddef>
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
// It needs the start-up's rounding to nearest. Defined here so that the log's reader of every
// record's figure can have it inline.
inline std::optional<float> short_decimal_to_single(std::uint64_t significand,
                                                    std::int64_t exponent);
// The same, the single put into value and true given back, or false with value left alone: a
// reader of many figures keeps the single in a register this way, where an optional float would
// come back through memory.
inline bool short_decimal_to_single(std::uint64_t significand, std::int64_t exponent,
                                    float& value);

namespace short_decimal_detail {

// Up to these bounds the significand and the powers of ten are exact doubles.
inline constexpr std::uint64_t kLargestExactSignificand = std::uint64_t{1} << 53;
inline constexpr std::int64_t kLargestExactPower = 22;
using PowerTable = std::array<double, kLargestExactPower + 1>;
// 10^k for k = 0 to 22, and the doubles nearest 10^-k: a product with the latter stands in for
// a division by the former, which takes several times as long.
inline constexpr PowerTable kDoublePowers = [] {
  PowerTable powers{};
  double power = 1;
  for (double& p : powers) {
    p = power;
    power *= 10;
  }
  return powers;
}();
inline constexpr PowerTable kInversePowers = [] {
  PowerTable inverses{};
  for (std::size_t k = 0; k < inverses.size(); ++k) inverses[k] = 1 / kDoublePowers[k];
  return inverses;
}();

// The 29 low bits of a double's fraction decide its single: below the half 2^28 it goes down,
// above it up. The estimate below lies within 3 units of its last place of the double the exact
// conversion rounds through: up to 2 units for its own roundings (the inverse's and the
// product's, each half a unit of a value that can be twice as large as the estimate's binade),
// and 1 for the exact conversion's roundings to 64 bits and then to a double.
inline constexpr std::uint64_t kLowBits = (std::uint64_t{1} << 29) - 1;
inline constexpr std::uint64_t kHalf = std::uint64_t{1} << 28;
inline constexpr std::uint64_t kMargin = 8;

// The single of an estimate made as short_decimal_to_single makes it, or false when it lies
// too near a halfway point between two singles to tell.
inline bool single_of_estimate(double estimate, float& value) {
  // The value lies between 1e-22 and 2^53 x 1e22, well inside the normal singles. When the
  // estimate's low bits are more than the margin away from the half, no halfway point between
  // two singles lies within the margin of it, so the estimate and the exact conversion's double
  // go to the same single.
  const std::uint64_t low = std::bit_cast<std::uint64_t>(estimate) & kLowBits;
  if (low + kMargin >= kHalf && low <= kHalf + kMargin) return false;
  value = static_cast<float>(estimate);
  return true;
}

}  // namespace short_decimal_detail

inline std::optional<float> short_decimal_to_single(std::uint64_t significand,
                                                    std::int64_t exponent) {
  float value = 0;
  if (!short_decimal_to_single(significand, exponent, value)) return std::nullopt;
  return value;
}

inline bool short_decimal_to_single(std::uint64_t significand, std::int64_t exponent,
                                    float& value) {
  using namespace short_decimal_detail;
  if (significand == 0 || significand > kLargestExactSignificand ||
      exponent < -kLargestExactPower || exponent > kLargestExactPower) {
    return false;
  }
  const auto wide = static_cast<double>(significand);
  const double estimate = exponent < 0 ? wide * kInversePowers[static_cast<std::size_t>(-exponent)]
                                       : wide * kDoublePowers[static_cast<std::size_t>(exponent)];
  return single_of_estimate(estimate, value);
}

}  // namespace tankora
