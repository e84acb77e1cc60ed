/*
 * Writes a single as decimal text. The exact value is rounded to seven digits and stripped of
 * trailing zeros, which leaves n digits standing for digits x 10^e. Then n and e alone choose
 * between scientific form and three positional layouts.
 */
#include "core/figure_text.h"

#include <cmath>
#include <cstdlib>

#include "core/decimal.h"
#include "core/run_end.h"

namespace tankora {

namespace {

constexpr int kFigureDigits = 7;

std::string exponent_text(int power) {
  std::string text = power < 0 ? "-" : "+";
  const int magnitude = std::abs(power);
  if (magnitude < 10) text.push_back('0');
  text += std::to_string(magnitude);
  return text;
}

}  // namespace

std::string figure_text(float figure) {
  // Every single the program holds is finite; an infinity or NaN has no text of its own.
  if (!std::isfinite(figure)) RaiseError(ErrorCode::kOverflow);
  // Settled first because zero has no leading digit to lay out; -0 compares equal, so it also
  // gives "0" without a sign.
  if (figure == 0.0F) return "0";
  const DecimalDigits rounded =
      without_trailing_zeros(rounded_to_significant(exact_decimal(figure), kFigureDigits));
  const std::string& digits = rounded.digits;
  const int n = static_cast<int>(digits.size());
  const int e = rounded.exponent;

  std::string text = figure < 0 ? "-" : "";
  // n + e counts the digits before the point. 12345678 rounds to 1234568 with e = 1, so n + e = 8
  // and it becomes 1.234568E+07. A long small figure goes this way too: 0.01234567 has e = -8 and
  // becomes 1.234567E-02, while 0.01 stays .01.
  if (std::abs(e) > kFigureDigits || n + e > kFigureDigits) {
    text.push_back(digits[0]);
    if (n > 1) {
      text.push_back('.');
      text.append(digits, 1);
    }
    text.push_back('E');
    text += exponent_text(n + e - 1);
  } else if (n + e <= 0) {
    // No 0 is written before the point: 0.05 is digit 5 with e = -2, so one zero is filled in,
    // giving ".05".
    text.push_back('.');
    text.append(static_cast<std::size_t>(-(n + e)), '0');
    text += digits;
  } else if (e >= 0) {
    text += digits;
    text.append(static_cast<std::size_t>(e), '0');
  } else {
    const auto whole = static_cast<std::size_t>(n + e);
    text.append(digits, 0, whole);
    text.push_back('.');
    text.append(digits, whole);
  }
  return text;
}

}  // namespace tankora
