#include "model/number_model.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace tankora::fuzz {

namespace {

constexpr std::size_t kKeptDigits = 18;
// Beyond this decimal exponent every non-zero 18-digit number is 0 or beyond the double range,
// so the exponent handed to strtold can be held here without changing the outcome.
constexpr long long kExponentClamp = 100000;

bool leading_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool inner_blank(char c) { return leading_blank(c) || c == '\r'; }
bool digit(char c) { return c >= '0' && c <= '9'; }

struct Cursor {
  std::string_view text;
  std::size_t at = 0;
  char peek() const { return at < text.size() ? text[at] : '\0'; }
  bool at_end() const { return at >= text.size(); }
  void skip_inner_blanks() {
    while (!at_end() && inner_blank(text[at])) ++at;
  }
};

// "!" and "#" always fit; "%" and "&" need an integer (given when the number was written as one)
// within their range. Moves past the suffix; false for a mismatch.
bool suffix_fits(Cursor& cursor, bool is_integer, long double integer) {
  const char c = cursor.peek();
  if (cursor.at_end()) return true;
  if (c == '!' || c == '#') {
    ++cursor.at;
    return true;
  }
  if (c != '%' && c != '&') return true;
  ++cursor.at;
  if (!is_integer) return false;
  if (c == '%') return integer >= -32768.0L && integer <= 32767.0L;
  return integer >= -2147483648.0L && integer <= 2147483647.0L;
}

NumberReading mismatch(std::size_t end) { return {0.0F, end, NumberStatus::kTypeMismatch}; }

// "&H", "&O" or "&" and its digits, worked out from the rule's words: the digits after the
// prefix and an optional sign form one unsigned value; a value that fits in 16 bits is taken as a
// signed 16-bit value, a wider one as a signed 32-bit value, and more than 32 bits of value
// stand for no integer, which reads as an overflow (after the suffix is judged).
NumberReading radix(Cursor cursor) {
  ++cursor.at;  // the "&"
  int base = 8;
  if (cursor.peek() == 'H' || cursor.peek() == 'h') {
    base = 16;
    ++cursor.at;
  } else if (cursor.peek() == 'O' || cursor.peek() == 'o') {
    ++cursor.at;
  }
  bool negative = false;
  if (!cursor.at_end() && (cursor.peek() == '+' || cursor.peek() == '-')) {
    negative = cursor.peek() == '-';
    ++cursor.at;
  }
  const std::string_view hex_digits = "0123456789abcdefABCDEF";
  const std::string_view allowed = base == 16 ? hex_digits : std::string_view("01234567");
  std::string digits;
  while (!cursor.at_end() && allowed.find(cursor.peek()) != std::string_view::npos) {
    digits.push_back(cursor.peek());
    ++cursor.at;
  }
  // How many bits the value needs: the digits without leading zeros, each worth 4 or 3 bits,
  // less the leading zero bits of the first.
  const std::size_t first = digits.find_first_not_of('0');
  int bits = 0;
  if (first != std::string::npos) {
    const int bits_per_digit = base == 16 ? 4 : 3;
    const unsigned long lead = std::strtoul(digits.substr(first, 1).c_str(), nullptr, base);
    int lead_bits = 0;
    while ((lead >> lead_bits) != 0) ++lead_bits;
    bits = static_cast<int>(digits.size() - first - 1) * bits_per_digit + lead_bits;
  }
  const bool wider_than_32_bits = bits > 32;
  long long value = 0;
  if (!wider_than_32_bits && first != std::string::npos) {
    const unsigned long long unsigned_value = std::strtoull(digits.c_str() + first, nullptr, base);
    value = static_cast<long long>(unsigned_value);
    if (unsigned_value <= 0xFFFFULL) {
      if (unsigned_value >= 0x8000ULL) value -= 0x10000LL;
    } else if (unsigned_value >= 0x80000000ULL) {
      value -= 0x100000000LL;
    }
  }
  if (negative) value = -value;
  if (!suffix_fits(cursor, !digits.empty() && !wider_than_32_bits, static_cast<long double>(value))) {
    return mismatch(cursor.at);
  }
  if (wider_than_32_bits) return {0.0F, cursor.at, NumberStatus::kOverflow};
  return {static_cast<float>(value), cursor.at, NumberStatus::kOk};
}

long double c_locale_strtold(const std::string& text) {
  // The program never changes the locale, so the "C" one is in force; check rather than assume.
  const char* point = std::localeconv()->decimal_point;
  if (point[0] != '.' || point[1] != '\0') std::abort();
  return std::strtold(text.c_str(), nullptr);
}

NumberReading decimal(Cursor cursor) {
  cursor.skip_inner_blanks();
  bool negative = false;
  if (cursor.peek() == '+' || cursor.peek() == '-') {
    negative = cursor.peek() == '-';
    ++cursor.at;
  }
  std::string digits;           // every mantissa digit, the point left out
  std::size_t before_point = 0;  // how many of them stand before the point
  bool point = false;
  for (;;) {
    cursor.skip_inner_blanks();
    const char c = cursor.peek();
    if (cursor.at_end()) break;
    if (digit(c)) {
      digits.push_back(c);
      if (!point) ++before_point;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
    ++cursor.at;
  }
  bool exponent_written = false;
  long long exponent = 0;
  cursor.skip_inner_blanks();
  if (!cursor.at_end() && (cursor.peek() == 'E' || cursor.peek() == 'e' || cursor.peek() == 'D' ||
                           cursor.peek() == 'd')) {
    exponent_written = true;
    ++cursor.at;
    cursor.skip_inner_blanks();
    bool exponent_negative = false;
    if (cursor.peek() == '+' || cursor.peek() == '-') {
      exponent_negative = cursor.peek() == '-';
      ++cursor.at;
    }
    for (;;) {
      cursor.skip_inner_blanks();
      if (cursor.at_end() || !digit(cursor.peek())) break;
      if (exponent < 1000000000LL) exponent = exponent * 10 + (cursor.peek() - '0');
      ++cursor.at;
    }
    if (exponent_negative) exponent = -exponent;
  }
  cursor.skip_inner_blanks();

  // Integer value of the written digits, for the suffix check (inexact beyond 2^64, where no
  // suffix fits anyway).
  long double integer = 0;
  for (const char c : digits) integer = integer * 10 + (c - '0');
  if (negative) integer = -integer;
  const bool is_integer = !digits.empty() && !point && !exponent_written;
  if (!suffix_fits(cursor, is_integer, integer)) return mismatch(cursor.at);

  NumberReading reading{0.0F, cursor.at, NumberStatus::kOk};
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return reading;  // no digit, or zeros only
  const std::string kept = digits.substr(first, kKeptDigits);
  // The last kept digit's place: digit j stands at 10^(before_point - 1 - j).
  const long long last_place =
      static_cast<long long>(before_point) - 1 - static_cast<long long>(first + kept.size() - 1);
  long long power = last_place + exponent;
  if (power > kExponentClamp) power = kExponentClamp;
  if (power < -kExponentClamp) power = -kExponentClamp;

  errno = 0;
  const long double wide = c_locale_strtold(kept + "e" + std::to_string(power));
  const double as_double = static_cast<double>(wide);
  if (std::isinf(wide) || std::isinf(as_double)) return {0.0F, cursor.at, NumberStatus::kOverflow};
  const float as_single = static_cast<float>(as_double);
  if (std::isinf(as_single)) return {0.0F, cursor.at, NumberStatus::kOverflow};
  reading.value = negative ? -as_single : as_single;
  if (reading.value == 0.0F) reading.value = 0.0F;
  return reading;
}

}  // namespace

NumberReading model_read_number(std::string_view text) {
  Cursor cursor{text};
  while (!cursor.at_end() && leading_blank(cursor.peek())) ++cursor.at;
  if (cursor.peek() == '&' && !cursor.at_end()) return radix(cursor);
  return decimal(cursor);
}

}  // namespace tankora::fuzz
