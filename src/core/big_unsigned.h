#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tankora {

// A non-negative integer of any size, just big enough in its operations for exact conversions
// between binary and decimal: a single's exact value has at most 150 decimal digits, and a
// decimal number read back needs a power of ten of a few hundred digits.
// Invariant: limbs_ holds 32-bit limbs, least significant first, with no zero limb at the top
// (zero is no limbs at all).
class BigUnsigned {
 public:
  BigUnsigned() = default;
  explicit BigUnsigned(std::uint64_t value);

  static BigUnsigned power_of_five(int exponent);
  static BigUnsigned power_of_ten(int exponent);

  bool is_zero() const { return limbs_.empty(); }
  // The number of bits up to and including the highest set bit (0 for zero).
  int bit_length() const;
  bool bit(int index) const;
  // Whether any bit below the given index is set.
  bool any_bit_below(int index) const;
  // The lowest 64 bits.
  std::uint64_t low_64() const;

  void multiply_by(std::uint32_t factor);
  void multiply_by_power_of_five(int exponent);
  void multiply_by_power_of_ten(int exponent);
  void shift_left(int bits);
  void shift_right(int bits);
  // Subtracts a value that is not larger than this one.
  void subtract(const BigUnsigned& smaller);

  // Decimal digits without leading zeros; "0" for zero.
  std::string decimal_text() const;

  friend int compare(const BigUnsigned& a, const BigUnsigned& b);
  friend bool operator==(const BigUnsigned& a, const BigUnsigned& b) = default;

 private:
  void trim();
  // Divides in place and returns the remainder.
  std::uint32_t divide_by(std::uint32_t divisor);

  std::vector<std::uint32_t> limbs_;
};

}  // namespace tankora
