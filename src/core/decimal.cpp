#include "core/decimal.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "core/big_unsigned.h"

namespace tankora {

char DecimalDigits::digit_at(int power) const {
  const int index = magnitude() - 1 - power;
  if (index < 0 || index >= static_cast<int>(digits.size())) return '0';
  return digits[static_cast<std::size_t>(index)];
}

DecimalDigits exact_decimal(float value) {
  if (value == 0.0F) return {};
  int binary_exponent = 0;
  const float fraction = std::frexp(std::fabs(value), &binary_exponent);
  // The fraction holds at most 24 significant bits, so this integer is exact.
  const auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 24));
  binary_exponent -= 24;
  DecimalDigits result;
  if (binary_exponent >= 0) {
    BigUnsigned whole(significand);
    whole.shift_left(binary_exponent);
    result.digits = whole.decimal_text();
  } else {
    // m x 2^-k = m x 5^k x 10^-k.
    BigUnsigned scaled = BigUnsigned::power_of_five(-binary_exponent);
    // A significand of at most 24 bits fits one limb.
    scaled.multiply_by(static_cast<std::uint32_t>(significand));
    result.digits = scaled.decimal_text();
    result.exponent = binary_exponent;
  }
  return without_trailing_zeros(std::move(result));
}

DecimalDigits rounded_at_power(const DecimalDigits& value, int power) {
  if (value.is_zero()) return {};
  const int keep = value.magnitude() - power;
  if (keep >= static_cast<int>(value.digits.size())) return value;
  // Below half of 10^power: even the leading digit is too far down to round up.
  if (keep < 0) return {};
  const bool round_up = value.digits[static_cast<std::size_t>(keep)] >= '5';
  std::string digits = value.digits.substr(0, static_cast<std::size_t>(keep));
  if (round_up) {
    int i = keep - 1;
    for (; i >= 0 && digits[static_cast<std::size_t>(i)] == '9'; --i) {
      digits[static_cast<std::size_t>(i)] = '0';
    }
    if (i >= 0) {
      ++digits[static_cast<std::size_t>(i)];
    } else {
      digits.insert(digits.begin(), '1');
    }
  }
  if (digits.empty()) return {};
  return {std::move(digits), power};
}

DecimalDigits rounded_to_decimals(const DecimalDigits& value, int decimals) {
  return rounded_at_power(value, -decimals);
}

DecimalDigits rounded_to_significant(const DecimalDigits& value, int count) {
  if (value.is_zero()) return {};
  DecimalDigits result = rounded_at_power(value, value.magnitude() - count);
  // Fewer digits than asked for: pad. A carry gave one digit too many, and it is a zero.
  const int size = static_cast<int>(result.digits.size());
  if (size < count) {
    result.digits.append(static_cast<std::size_t>(count - size), '0');
    result.exponent -= count - size;
  } else if (size > count) {
    result.digits.resize(static_cast<std::size_t>(count));
    result.exponent += size - count;
  }
  return result;
}

DecimalDigits without_trailing_zeros(DecimalDigits value) {
  while (!value.digits.empty() && value.digits.back() == '0') {
    value.digits.pop_back();
    ++value.exponent;
  }
  if (value.digits.empty()) value.exponent = 0;
  return value;
}

}  // namespace tankora
