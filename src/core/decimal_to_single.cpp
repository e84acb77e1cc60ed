#include "core/decimal_to_single.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "core/big_unsigned.h"

namespace tankora {

namespace {

// significand x 2^exponent.
struct BinaryValue {
  std::uint64_t significand = 0;
  int exponent = 0;
};

// A non-zero integer of at most 18 digits times 10^k is beyond every double for k above this
// limit, and rounds to a double zero for k below its negative; in between the exact arithmetic
// stays a few hundred digits long.
constexpr std::int64_t kDecimalExponentLimit = 400;

constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;

// Adds one unit to a 64-bit significand, keeping 64 bits when it carries out.
BinaryValue incremented(BinaryValue value) {
  if (value.significand == ~std::uint64_t{0}) return {kTopBit, value.exponent + 1};
  return {value.significand + 1, value.exponent};
}

__extension__ using Uint128 = unsigned __int128;

// 10^0 to 10^19, the powers of ten that fit 64 bits.
constexpr int kLargestSmallPower = 19;
constexpr auto kPowersOfTen = [] {
  std::array<std::uint64_t, kLargestSmallPower + 1> powers{};
  std::uint64_t power = 1;
  for (auto& p : powers) {
    p = power;
    power *= 10;
  }
  return powers;
}();

int bit_width_128(Uint128 value) {
  const auto high = static_cast<std::uint64_t>(value >> 64);
  if (high != 0) return 64 + static_cast<int>(std::bit_width(high));
  return static_cast<int>(std::bit_width(static_cast<std::uint64_t>(value)));
}

// The common case, numbers with small exponents, done in 128-bit integers; the same rounding
// as the general path below, only without its allocations.
BinaryValue to_64_bits_small(std::uint64_t significand, int exponent) {
  if (exponent >= 0) {
    const Uint128 product = Uint128{significand} * kPowersOfTen[static_cast<std::size_t>(exponent)];
    const int shift = bit_width_128(product) - 64;
    if (shift <= 0) return {static_cast<std::uint64_t>(product), 0};
    const Uint128 rest = product & ((Uint128{1} << shift) - 1U);
    const Uint128 half = Uint128{1} << (shift - 1);
    const BinaryValue truncated{static_cast<std::uint64_t>(product >> shift), shift};
    const bool odd = (truncated.significand & 1U) != 0;
    return rest > half || (rest == half && odd) ? incremented(truncated) : truncated;
  }
  // Scaled so that the quotient has 64 or 65 bits; the dividend then needs at most 128.
  const std::uint64_t divisor = kPowersOfTen[static_cast<std::size_t>(-exponent)];
  const int scale = static_cast<int>(std::bit_width(divisor)) -
                    static_cast<int>(std::bit_width(significand)) + 64;
  const Uint128 dividend = Uint128{significand} << scale;
  Uint128 quotient = dividend / divisor;
  const Uint128 remainder = dividend % divisor;
  int binary_exponent = -scale;
  bool half = false;
  bool beyond_half = false;
  if (bit_width_128(quotient) > 64) {
    half = (quotient & 1U) != 0;
    beyond_half = remainder != 0;
    quotient >>= 1;
    ++binary_exponent;
  } else {
    const Uint128 twice = remainder * 2;
    half = twice >= divisor;
    beyond_half = twice > divisor;
  }
  const BinaryValue truncated{static_cast<std::uint64_t>(quotient), binary_exponent};
  const bool odd = (truncated.significand & 1U) != 0;
  return half && (beyond_half || odd) ? incremented(truncated) : truncated;
}

// significand x 10^exponent, rounded to nearest (ties to even) with 64 significant bits.
BinaryValue to_64_bits(std::uint64_t significand, int exponent) {
  if (exponent >= -kLargestSmallPower && exponent <= kLargestSmallPower) {
    return to_64_bits_small(significand, exponent);
  }
  BigUnsigned number(significand);
  if (exponent >= 0) {
    number.multiply_by_power_of_ten(exponent);
    const int shift = number.bit_length() - 64;
    if (shift <= 0) return {number.low_64(), 0};
    const bool half = number.bit(shift - 1);
    const bool beyond_half = number.any_bit_below(shift - 1);
    BigUnsigned kept = number;
    kept.shift_right(shift);
    const BinaryValue truncated{kept.low_64(), shift};
    const bool odd = (truncated.significand & 1U) != 0;
    return half && (beyond_half || odd) ? incremented(truncated) : truncated;
  }
  // Long division by 10^-exponent, scaled so that the quotient has 63 or 64 bits.
  const BigUnsigned divisor = BigUnsigned::power_of_ten(-exponent);
  const int scale = divisor.bit_length() - number.bit_length() + 63;
  number.shift_left(scale);
  BigUnsigned step = divisor;
  step.shift_left(63);
  std::uint64_t quotient = 0;
  for (int bit = 63; bit >= 0; --bit) {
    if (compare(number, step) >= 0) {
      number.subtract(step);
      quotient |= std::uint64_t{1} << bit;
    }
    step.shift_right(1);
  }
  int binary_exponent = -scale;
  if ((quotient & kTopBit) == 0) {
    // One more quotient bit makes 64.
    number.shift_left(1);
    quotient <<= 1;
    --binary_exponent;
    if (compare(number, divisor) >= 0) {
      number.subtract(divisor);
      quotient |= 1U;
    }
  }
  // The rest compared with half the divisor decides the rounding.
  number.shift_left(1);
  const int against_half = compare(number, divisor);
  const BinaryValue truncated{quotient, binary_exponent};
  const bool odd = (quotient & 1U) != 0;
  return against_half > 0 || (against_half == 0 && odd) ? incremented(truncated) : truncated;
}

// Rounds to nearest, ties to even, to the given number of significant bits, with units never
// finer than 2^lowest_exponent (the subnormal step of the target format).
BinaryValue rounded_to_bits(BinaryValue value, int bits, int lowest_exponent) {
  if (value.significand == 0) return {};
  const int length = static_cast<int>(std::bit_width(value.significand));
  const int unit = std::max(length + value.exponent - bits, lowest_exponent);
  if (unit <= value.exponent) return value;
  const int shift = unit - value.exponent;
  // The value lies below 2^(unit - 1), half a unit: it rounds to zero.
  if (shift > 64) return {};
  std::uint64_t kept = 0;
  std::uint64_t rest = value.significand;
  std::uint64_t half = kTopBit;
  if (shift < 64) {
    kept = value.significand >> shift;
    rest = value.significand & ((std::uint64_t{1} << shift) - 1U);
    half = std::uint64_t{1} << (shift - 1);
  }
  const bool up = rest > half || (rest == half && (kept & 1U) != 0);
  // kept has at most `bits` bits, so adding one cannot wrap.
  return {kept + (up ? 1U : 0U), unit};
}

// Whether the value reaches 2^limit_exponent.
bool reaches(BinaryValue value, int limit_exponent) {
  return value.significand != 0 &&
         static_cast<int>(std::bit_width(value.significand)) + value.exponent > limit_exponent;
}

}  // namespace

SingleConversion decimal_to_single(std::uint64_t significand, std::int64_t exponent) {
  if (const std::optional<float> quick = short_decimal_to_single(significand, exponent)) {
    return {*quick, false};
  }
  return decimal_to_single_exact(significand, exponent);
}

SingleConversion decimal_to_single_exact(std::uint64_t significand, std::int64_t exponent) {
  if (significand == 0 || exponent < -kDecimalExponentLimit) return {};
  if (exponent > kDecimalExponentLimit) return {0.0F, true};
  const BinaryValue wide = to_64_bits(significand, static_cast<int>(exponent));
  constexpr int kDoubleBits = 53;
  constexpr int kDoubleLowestExponent = -1074;
  constexpr int kDoubleLimitExponent = 1024;
  const BinaryValue as_double = rounded_to_bits(wide, kDoubleBits, kDoubleLowestExponent);
  if (reaches(as_double, kDoubleLimitExponent)) return {0.0F, true};
  constexpr int kSingleBits = 24;
  constexpr int kSingleLowestExponent = -149;
  constexpr int kSingleLimitExponent = 128;
  const BinaryValue as_single = rounded_to_bits(as_double, kSingleBits, kSingleLowestExponent);
  if (reaches(as_single, kSingleLimitExponent)) return {0.0F, true};
  // At most 24 significant bits and an exponent within the single's range: exact.
  return {std::ldexp(static_cast<float>(as_single.significand), as_single.exponent), false};
}

}  // namespace tankora
