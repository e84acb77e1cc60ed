/*
 * Does exact arithmetic on non-negative integers of any length, for the conversions between
 * singles and decimal digits that must not lose a bit. A caller builds a value or a power of ten,
 * scales it in place by multiplying and shifting, then reads it back as decimal text, as single
 * bits or as its low 64 bits. The size of the limb vector stands for magnitude in the zero test,
 * bit_length and compare, so operations that can leave zero limbs at the top finish with trim.
 */
#include "core/big_unsigned.h"

#include <algorithm>
#include <bit>

namespace tankora {

// Needs no trim: the loop stops once the remaining value is zero, so the last limb pushed is
// non-zero. 2^32 becomes the limbs 0, 1.
BigUnsigned::BigUnsigned(std::uint64_t value) {
  while (value != 0) {
    limbs_.push_back(static_cast<std::uint32_t>(value));
    value >>= 32;
  }
}

BigUnsigned BigUnsigned::power_of_five(int exponent) {
  BigUnsigned result(1);
  result.multiply_by_power_of_five(exponent);
  return result;
}

BigUnsigned BigUnsigned::power_of_ten(int exponent) {
  BigUnsigned result(1);
  result.multiply_by_power_of_ten(exponent);
  return result;
}

void BigUnsigned::multiply_by_power_of_five(int exponent) {
  // 5^13 is the largest power of five that fits a limb.
  constexpr std::uint32_t kFiveToThe13 = 1220703125;
  // Each multiplication walks all limbs, so big steps save passes: 5^30 takes two of these and
  // four by 5.
  for (; exponent >= 13; exponent -= 13) multiply_by(kFiveToThe13);
  for (; exponent > 0; --exponent) multiply_by(5);
}

void BigUnsigned::multiply_by_power_of_ten(int exponent) {
  multiply_by_power_of_five(exponent);
  // 10^n is 5^n x 2^n, and the twos are just a shift.
  shift_left(exponent);
}

int BigUnsigned::bit_length() const {
  if (limbs_.empty()) return 0;
  return static_cast<int>(32 * (limbs_.size() - 1)) + static_cast<int>(std::bit_width(limbs_.back()));
}

bool BigUnsigned::bit(int index) const {
  if (index < 0) return false;
  const auto limb = static_cast<std::size_t>(index / 32);
  if (limb >= limbs_.size()) return false;
  return ((limbs_[limb] >> (index % 32)) & 1U) != 0;
}

bool BigUnsigned::any_bit_below(int index) const {
  if (index <= 0) return false;
  // Clamped so that an index above the top limb scans only the limbs there are.
  const auto whole = std::min(static_cast<std::size_t>(index / 32), limbs_.size());
  for (std::size_t i = 0; i < whole; ++i) {
    if (limbs_[i] != 0) return true;
  }
  const int rest = index % 32;
  if (rest == 0 || whole >= limbs_.size()) return false;
  return (limbs_[whole] & ((1U << rest) - 1U)) != 0;
}

std::uint64_t BigUnsigned::low_64() const {
  std::uint64_t value = 0;
  if (!limbs_.empty()) value = limbs_[0];
  if (limbs_.size() > 1) value |= static_cast<std::uint64_t>(limbs_[1]) << 32;
  return value;
}

void BigUnsigned::multiply_by(std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (auto& limb : limbs_) {
    // Cannot overflow: (2^32 - 1)^2 + (2^32 - 1) is still below 2^64.
    const std::uint64_t product = static_cast<std::uint64_t>(limb) * factor + carry;
    limb = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
  if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  trim();
}

void BigUnsigned::shift_left(int bits) {
  // Zero must stay without limbs; the insert below would give it zero limbs at the top.
  if (limbs_.empty() || bits <= 0) return;
  const int rest = bits % 32;
  // With rest 0 the carry shift would be by 32, which is undefined for a 32-bit limb.
  if (rest != 0) {
    std::uint32_t carry = 0;
    for (auto& limb : limbs_) {
      const std::uint32_t next_carry = limb >> (32 - rest);
      limb = (limb << rest) | carry;
      carry = next_carry;
    }
    if (carry != 0) limbs_.push_back(carry);
  }
  limbs_.insert(limbs_.begin(), static_cast<std::size_t>(bits / 32), 0U);
}

void BigUnsigned::shift_right(int bits) {
  if (bits <= 0) return;
  const auto whole = static_cast<std::size_t>(bits / 32);
  if (whole >= limbs_.size()) {
    limbs_.clear();
    return;
  }
  limbs_.erase(limbs_.begin(), limbs_.begin() + static_cast<std::ptrdiff_t>(whole));
  const int rest = bits % 32;
  if (rest != 0) {
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      // Going upwards, limb i + 1 is still unshifted when its low bits are taken.
      const std::uint32_t high = i + 1 < limbs_.size() ? limbs_[i + 1] << (32 - rest) : 0U;
      limbs_[i] = (limbs_[i] >> rest) | high;
    }
  }
  trim();
}

void BigUnsigned::subtract(const BigUnsigned& smaller) {
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < limbs_.size(); ++i) {
    std::int64_t difference = static_cast<std::int64_t>(limbs_[i]) - borrow;
    if (i < smaller.limbs_.size()) difference -= smaller.limbs_[i];
    borrow = difference < 0 ? 1 : 0;
    // A negative difference borrows 2^32 from the next limb: 2^32 - 1 gives 0xFFFFFFFF, then 1 - 1
    // = 0, which trim drops.
    limbs_[i] = static_cast<std::uint32_t>(difference + (borrow << 32));
  }
  trim();
}

std::uint32_t BigUnsigned::divide_by(std::uint32_t divisor) {
  std::uint64_t remainder = 0;
  for (auto it = limbs_.rbegin(); it != limbs_.rend(); ++it) {
    // The remainder is below the divisor, so the quotient of this step fits one limb.
    const std::uint64_t current = (remainder << 32) | *it;
    *it = static_cast<std::uint32_t>(current / divisor);
    remainder = current % divisor;
  }
  trim();
  return static_cast<std::uint32_t>(remainder);
}

std::string BigUnsigned::decimal_text() const {
  if (limbs_.empty()) return "0";
  // Nine digits at a time, least significant group first.
  constexpr std::uint32_t kBillion = 1000000000;
  BigUnsigned rest = *this;
  std::string reversed;
  while (!rest.is_zero()) {
    std::uint32_t group = rest.divide_by(kBillion);
    // Lower groups keep their inner zeros, while the top group stops at its last non-zero digit:
    // 1000000005 gives 5 and eight zeros, then 1.
    for (int i = 0; i < 9 && (group != 0 || !rest.is_zero()); ++i) {
      reversed.push_back(static_cast<char>('0' + group % 10));
      group /= 10;
    }
  }
  return {reversed.rbegin(), reversed.rend()};
}

int compare(const BigUnsigned& a, const BigUnsigned& b) {
  if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
  for (std::size_t i = a.limbs_.size(); i-- > 0;) {
    if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
  }
  return 0;
}

void BigUnsigned::trim() {
  while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
}

}  // namespace tankora
