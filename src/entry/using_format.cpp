#include "entry/using_format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/decimal.h"
#include "core/run_end.h"
#include "screen/console.h"

namespace tankora {

namespace {

// The widest field a picture may hold, the point counted.
constexpr int kMaxFieldPositions = 24;
// How far past its integer positions a number may run before it is shown with an exponent.
constexpr int kMaxPositionsOver = 4;

// A picture split into its parts: literal text before the numeric field, the field, and any text
// after it (printed as literal text too; the program's own pictures have none).
struct Picture {
  std::string_view prefix;
  int integer_positions = 0;
  bool point = false;
  int decimals = 0;
  std::string_view suffix;
};

int run_of_hashes(std::string_view text, std::size_t from) {
  std::size_t end = from;
  while (end < text.size() && text[end] == '#') ++end;
  return static_cast<int>(end - from);
}

// The field starts at the first "#"; every other character is literal text.
Picture parse_picture(std::string_view text) {
  const std::size_t start = text.find('#');
  if (start == std::string_view::npos) RaiseError(ErrorCode::kIllegalFunctionCall);
  Picture picture;
  picture.prefix = text.substr(0, start);
  picture.integer_positions = run_of_hashes(text, start);
  std::size_t at = start + static_cast<std::size_t>(picture.integer_positions);
  if (at < text.size() && text[at] == '.') {
    picture.point = true;
    picture.decimals = run_of_hashes(text, at + 1);
    at += 1 + static_cast<std::size_t>(picture.decimals);
  }
  picture.suffix = text.substr(at);
  const int positions = picture.integer_positions + (picture.point ? 1 : 0) + picture.decimals;
  if (positions > kMaxFieldPositions) RaiseError(ErrorCode::kIllegalFunctionCall);
  return picture;
}

// The digits of value for the powers of ten from `high` down to `low`.
std::string digits_between(const DecimalDigits& value, int high, int low) {
  std::string text;
  for (int power = high; power >= low; --power) text.push_back(value.digit_at(power));
  return text;
}

std::string exponent_text(int power) {
  std::string text = power < 0 ? "E-" : "E+";
  const int magnitude = std::abs(power);
  if (magnitude < 10) text.push_back('0');
  return text + std::to_string(magnitude);
}

// A number too wide for its field by more than four positions: "%", a blank or "-", a mantissa
// rounded once to the field's digits, and the power of ten.
std::string exponential_form(const DecimalDigits& exact, bool negative, const Picture& picture) {
  // One integer position stays for the sign; a one-position field still shows one digit.
  const int mantissa_digits = std::max(picture.integer_positions - 1, 1);
  const DecimalDigits mantissa =
      rounded_to_significant(exact, mantissa_digits + picture.decimals);
  const int power = mantissa.magnitude() - mantissa_digits;
  std::string text = negative ? "%-" : "% ";
  text.append(mantissa.digits, 0, static_cast<std::size_t>(mantissa_digits));
  if (picture.point) {
    text.push_back('.');
    text.append(mantissa.digits, static_cast<std::size_t>(mantissa_digits));
  }
  return text + exponent_text(power);
}

std::string field_text(float value, const Picture& picture) {
  // Only a value below zero has a sign: a zero with its sign bit set prints as zero.
  const bool negative = value < 0;
  const DecimalDigits exact = exact_decimal(value);
  const DecimalDigits rounded = rounded_to_decimals(exact, picture.decimals);
  const int integer_digits = std::max(rounded.magnitude(), 0);
  const int needed = (negative ? 1 : 0) + integer_digits;
  const int over = needed - picture.integer_positions;
  if (over > kMaxPositionsOver) return exponential_form(exact, negative, picture);

  std::string text;
  if (over > 0) {
    text.push_back('%');
  } else {
    // A lone "0" stands for a zero integer part when a position is left for it.
    const bool lone_zero = integer_digits == 0 && over < 0;
    text.append(static_cast<std::size_t>(-over - (lone_zero ? 1 : 0)), ' ');
    if (negative) text.push_back('-');
    if (lone_zero) text.push_back('0');
  }
  if (over > 0 && negative) text.push_back('-');
  text += digits_between(rounded, integer_digits - 1, 0);
  if (picture.point) {
    text.push_back('.');
    text += digits_between(rounded, -1, -picture.decimals);
  }
  return text;
}

}  // namespace

std::string format_using(std::string_view picture_text, float value) {
  const Picture picture = parse_picture(picture_text);
  // Every single the program holds is finite; an infinity or NaN has no digits to show.
  if (!std::isfinite(value)) RaiseError(ErrorCode::kOverflow);
  std::string text(picture.prefix);
  text += field_text(value, picture);
  text += picture.suffix;
  return text;
}

void print_using(Console& console, std::string_view picture, float value) {
  for (const char c : format_using(picture, value)) {
    console.put_character(static_cast<std::uint8_t>(c));
  }
  console.new_line();
}

}  // namespace tankora
