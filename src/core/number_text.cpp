#include "core/number_text.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

#include "core/decimal_to_single.h"

namespace tankora {

namespace {

// Only this many significant digits enter the value; later ones only move the point.
constexpr int kSignificantDigits = 18;
// Exponent digits beyond this value change nothing (any such number is 0 or an overflow), so
// the exponent saturates here instead of wrapping.
constexpr std::int64_t kExponentCeiling = 1000000;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The integer range a "%" or "&" suffix demands of the number in front of it.
bool fits_suffix(char suffix, std::int64_t value) {
  if (suffix == '%') return value >= -32768 && value <= 32767;
  return value >= std::numeric_limits<std::int32_t>::min() &&
         value <= std::numeric_limits<std::int32_t>::max();
}

// Takes the type suffix standing at `end`, if any. integer is the number's value when it was
// written as an integer (and fits 64 bits); "%" and "&" demand one within their range. Returns
// false for a suffix that does not fit, which is a type mismatch.
bool take_suffix(std::string_view text, std::size_t& end, std::optional<std::int64_t> integer) {
  if (end >= text.size()) return true;
  const char suffix = text[end];
  if (suffix == '!' || suffix == '#') {
    ++end;
    return true;
  }
  if (suffix != '%' && suffix != '&') return true;
  ++end;
  return integer && fits_suffix(suffix, *integer);
}

NumberReading type_mismatch(std::size_t end) {
  return {.value = 0, .end = end, .status = NumberStatus::kTypeMismatch};
}

int digit_value(char c, int base) {
  int value = 99;
  if (is_digit(c)) {
    value = c - '0';
  } else if (c >= 'A' && c <= 'F') {
    value = c - 'A' + 10;
  } else if (c >= 'a' && c <= 'f') {
    value = c - 'a' + 10;
  }
  return value < base ? value : -1;
}

// "&H" hexadecimal or "&O"/"&" octal, starting at the "&". No blanks inside.
NumberReading read_radix_integer(std::string_view text, std::size_t at) {
  std::size_t i = at + 1;
  int base = 8;
  if (i < text.size() && (text[i] == 'H' || text[i] == 'h')) {
    base = 16;
    ++i;
  } else if (i < text.size() && (text[i] == 'O' || text[i] == 'o')) {
    ++i;
  }
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  bool any_digit = false;
  bool too_wide = false;
  std::uint64_t unsigned_value = 0;
  for (int digit = 0; i < text.size() && (digit = digit_value(text[i], base)) >= 0; ++i) {
    any_digit = true;
    unsigned_value = unsigned_value * static_cast<std::uint64_t>(base) +
                     static_cast<std::uint64_t>(digit);
    // More than 32 bits of value has no integer to stand for; it reads as an overflow.
    if (unsigned_value > std::numeric_limits<std::uint32_t>::max()) {
      too_wide = true;
      unsigned_value &= std::numeric_limits<std::uint32_t>::max();
    }
  }
  // Sixteen bits read as a signed 16-bit value, anything wider as a signed 32-bit one.
  std::int64_t value = unsigned_value <= std::numeric_limits<std::uint16_t>::max()
                           ? static_cast<std::int16_t>(unsigned_value)
                           : static_cast<std::int32_t>(unsigned_value);
  if (negative) value = -value;

  // The suffix is judged on the written form first, so a mismatch wins over an overflow.
  std::size_t end = i;
  std::optional<std::int64_t> integer;
  if (any_digit && !too_wide) integer = value;
  if (!take_suffix(text, end, integer)) return type_mismatch(end);
  if (too_wide) return {.value = 0, .end = end, .status = NumberStatus::kOverflow};
  return {.value = static_cast<float>(value), .end = end, .status = NumberStatus::kOk};
}

// Scans a decimal number; blanks, tabs, LF and CR are skipped between any two of its characters.
class DecimalScanner {
 public:
  DecimalScanner(std::string_view text, std::size_t at) : text_(text), at_(at) {}

  // The next character that is not a blank, without taking it ('\0' at the end).
  char peek() {
    while (at_ < text_.size() && is_inner_blank(text_[at_])) ++at_;
    return at_ < text_.size() ? text_[at_] : '\0';
  }
  void take() { ++at_; }
  std::size_t position() const { return at_; }

 private:
  std::string_view text_;
  std::size_t at_;
};

NumberReading read_decimal(std::string_view text, std::size_t at) {
  DecimalScanner scan(text, at);
  bool negative = false;
  if (scan.peek() == '+' || scan.peek() == '-') {
    negative = scan.peek() == '-';
    scan.take();
  }

  std::uint64_t significand = 0;
  std::int64_t significant = 0;  // significant digits seen, including those beyond the 18 kept
  std::int64_t shift = 0;        // the power of ten the kept digits stand at
  bool any_digit = false;
  bool point = false;
  for (;;) {
    const char c = scan.peek();
    if (is_digit(c)) {
      any_digit = true;
      const int digit = c - '0';
      if (significant == 0 && digit == 0) {
        // A leading zero only moves the point.
        if (point) --shift;
      } else {
        ++significant;
        if (significant <= kSignificantDigits) {
          significand = significand * 10 + static_cast<std::uint64_t>(digit);
          if (point) --shift;
        } else if (!point) {
          ++shift;
        }
      }
      scan.take();
    } else if (c == '.' && !point) {
      point = true;
      scan.take();
    } else {
      break;
    }
  }

  bool exponent_written = false;
  std::int64_t exponent = 0;
  const char letter = scan.peek();
  if (letter == 'E' || letter == 'e' || letter == 'D' || letter == 'd') {
    exponent_written = true;
    scan.take();
    bool exponent_negative = false;
    if (scan.peek() == '+' || scan.peek() == '-') {
      exponent_negative = scan.peek() == '-';
      scan.take();
    }
    while (is_digit(scan.peek())) {
      exponent = std::min(exponent * 10 + (scan.peek() - '0'), kExponentCeiling);
      scan.take();
    }
    if (exponent_negative) exponent = -exponent;
  }

  NumberReading reading;
  // Blanks before the character that ends the number belong to it.
  scan.peek();
  reading.end = scan.position();

  // An integer of more than 18 digits is beyond either suffix's range anyway.
  std::optional<std::int64_t> integer;
  if (any_digit && !point && !exponent_written && significant <= kSignificantDigits) {
    const auto magnitude = static_cast<std::int64_t>(significand);
    integer = negative ? -magnitude : magnitude;
  }
  if (!take_suffix(text, reading.end, integer)) return type_mismatch(reading.end);

  // Without a digit before the exponent the number is 0, whatever the exponent says.
  if (!any_digit) return reading;
  const SingleConversion converted = decimal_to_single(significand, shift + exponent);
  if (converted.overflow) {
    reading.status = NumberStatus::kOverflow;
    return reading;
  }
  reading.value = negative ? -converted.value : converted.value;
  // A zero keeps no sign: "-0" reads as plain 0.
  if (reading.value == 0) reading.value = 0;
  return reading;
}

}  // namespace

NumberReading read_number(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && is_leading_blank(text[at])) ++at;
  if (at < text.size() && text[at] == '&') return read_radix_integer(text, at);
  return read_decimal(text, at);
}

}  // namespace tankora
