#include "log/number_field_text.h"

#include <algorithm>

#include "core/number_text.h"

namespace tankora {

namespace {

// The reader keeps this many significant digits of a decimal number.
constexpr std::int64_t kSignificantDigits = 18;
// Exponent digits are gathered up to this value; beyond it any number is 0 or an overflow,
// and the reader saturates its own exponent at a still larger value.
constexpr std::int64_t kExponentCeiling = 1000000;
// The compact form writes its exponent clamped to this range: a decimal exponent beyond a few
// hundred already gives 0 or an overflow for any 18-digit significand.
constexpr std::int64_t kCompactExponentLimit = 100000;
// More significant digits than a 32-bit integer can have in octal (11) or hexadecimal (8): the
// integer is too wide whatever digits follow, so later ones need not be kept.
constexpr std::size_t kRadixDigitCap = 24;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_exponent_letter(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

bool is_radix_digit(char c, int base) {
  if (is_digit(c)) return c - '0' < base;
  return base == 16 && ((c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'));
}

}  // namespace

void NumberFieldText::append(std::string_view text) {
  for (const char c : text) append(c);
}

void NumberFieldText::append(char c) {
  if (stage_ == Stage::kDone) return;  // nothing after the end of the number is read
  scan(c);
  if (compacted_) return;
  if (raw_.size() < raw_limit_) {
    raw_.push_back(c);
  } else {
    compacted_ = true;
    std::string().swap(raw_);
  }
}

void NumberFieldText::scan(char c) {
  switch (stage_) {
    case Stage::kLeading:
      if (is_leading_blank(c)) return;
      if (c == '&') {
        radix_ = true;
        stage_ = Stage::kRadixLetter;
        return;
      }
      // A CR ends the leading blanks without starting the number; the decimal reading then
      // skips it like any blank inside a number, but an "&" after it is no radix prefix.
      stage_ = Stage::kSign;
      if (c == '\r') return;
      scan(c);
      return;
    case Stage::kSign:
      if (is_inner_blank(c)) return;
      stage_ = Stage::kMantissa;
      if (c == '+' || c == '-') {
        negative_ = c == '-';
        return;
      }
      scan(c);
      return;
    case Stage::kMantissa:
      if (is_inner_blank(c)) return;
      if (is_digit(c)) {
        take_mantissa_digit(c);
      } else if (c == '.' && !point_) {
        point_ = true;
      } else if (is_exponent_letter(c)) {
        exponent_written_ = true;
        stage_ = Stage::kExponentSign;
      } else {
        stop(c);
      }
      return;
    case Stage::kExponentSign:
      if (is_inner_blank(c)) return;
      stage_ = Stage::kExponentDigits;
      if (c == '+' || c == '-') {
        exponent_negative_ = c == '-';
        return;
      }
      scan(c);
      return;
    case Stage::kExponentDigits:
      if (is_inner_blank(c)) return;
      if (is_digit(c)) {
        exponent_ = std::min(exponent_ * 10 + (c - '0'), kExponentCeiling);
      } else {
        stop(c);
      }
      return;
    case Stage::kRadixLetter:
      stage_ = Stage::kRadixSign;
      if (c == 'H' || c == 'h') {
        base_ = 16;
        return;
      }
      if (c == 'O' || c == 'o') return;
      scan(c);
      return;
    case Stage::kRadixSign:
      stage_ = Stage::kRadixDigits;
      if (c == '+' || c == '-') {
        negative_ = c == '-';
        return;
      }
      scan(c);
      return;
    case Stage::kRadixDigits:
      if (is_radix_digit(c, base_)) {
        take_radix_digit(c);
      } else {
        stop(c);
      }
      return;
    case Stage::kDone:
      return;
  }
}

// The reader's own bookkeeping: leading zeros only move the point, the first 18 significant
// digits are kept, later ones count for the magnitude only before the point.
void NumberFieldText::take_mantissa_digit(char c) {
  any_digit_ = true;
  if (significant_ == 0 && c == '0') {
    if (point_) --shift_;
    return;
  }
  ++significant_;
  if (significant_ <= kSignificantDigits) {
    kept_digits_.push_back(c);
    if (point_) --shift_;
  } else if (!point_) {
    ++shift_;
  }
}

void NumberFieldText::take_radix_digit(char c) {
  any_digit_ = true;
  if (radix_digits_ == "0") radix_digits_.clear();
  if (radix_digits_.size() < kRadixDigitCap) radix_digits_.push_back(c);
}

void NumberFieldText::stop(char c) {
  stage_ = Stage::kDone;
  stop_ = c;
}

std::string NumberFieldText::text() const { return compacted_ ? compact_text() : raw_; }

std::string NumberFieldText::compact_text() const {
  // Only "%" and "&" after the number change the outcome ("!" and "#" are accepted silently).
  const std::string suffix = stage_ == Stage::kDone && (stop_ == '%' || stop_ == '&')
                                 ? std::string(1, stop_)
                                 : std::string();
  const std::string sign = negative_ ? "-" : "";
  if (radix_) {
    return std::string(base_ == 16 ? "&H" : "&O") + sign + radix_digits_ + suffix;
  }
  // No digit: the value is 0 and no integer stands before a suffix. The point keeps the text
  // from starting with "&", which would make it a radix integer.
  if (!any_digit_) return "." + suffix;
  const std::string digits = kept_digits_.empty() ? "0" : kept_digits_;
  const bool integer = !point_ && !exponent_written_ && significant_ <= kSignificantDigits;
  if (integer) return sign + digits + suffix;
  // The kept digits now stand as an integer, so the exponent carries their old position.
  const std::int64_t written = exponent_negative_ ? -exponent_ : exponent_;
  const std::int64_t total =
      std::clamp(shift_ + written, -kCompactExponentLimit, kCompactExponentLimit);
  return sign + digits + "E" + std::to_string(total) + suffix;
}

}  // namespace tankora
