#pragma once

#include <string>

namespace tankora {

// A non-negative decimal number, digits x 10^exponent, worked on exactly.
// Invariant: digits holds only '0'-'9' and never starts with '0'; zero is the empty digit string
// with exponent 0. Trailing zeros are allowed (a value rounded to two decimals keeps them).
struct DecimalDigits {
  std::string digits;
  int exponent = 0;

  bool is_zero() const { return digits.empty(); }
  // The power of ten just above the leading digit: the count of integer digits when it is
  // positive (1234.5 has 4, 0.05 has -1).
  int magnitude() const { return static_cast<int>(digits.size()) + exponent; }
  // The digit standing for 10^power, '0' outside the digits.
  char digit_at(int power) const;

  friend bool operator==(const DecimalDigits&, const DecimalDigits&) = default;
};

// The exact value of a finite single's magnitude (the sign is dropped), without trailing zeros.
// A single is m x 2^e, so its value always has a finite decimal expansion.
DecimalDigits exact_decimal(float value);

// Rounds half away from zero, keeping only the digits for 10^power and above: a value exactly
// halfway goes up in magnitude. A value with no digits below 10^power comes back unchanged;
// otherwise the result has exponent power (or is zero).
DecimalDigits rounded_at_power(const DecimalDigits& value, int power);

// Rounds half away from zero to the given number of decimals (to a whole number for 0).
DecimalDigits rounded_to_decimals(const DecimalDigits& value, int decimals);

// Rounds half away from zero to exactly count significant digits (count >= 1), trailing zeros
// included; a carry into a new digit (999.96 to 3 digits) gives 100 with the exponent raised.
// Zero stays zero.
DecimalDigits rounded_to_significant(const DecimalDigits& value, int count);

// The same value with its trailing zeros moved into the exponent.
DecimalDigits without_trailing_zeros(DecimalDigits value);

}  // namespace tankora
