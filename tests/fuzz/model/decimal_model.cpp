#include "model/decimal_model.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tankora::fuzz {

namespace {

// |value| exactly: all its digits, and how many of them stand before the point.
struct ExactDecimal {
  std::string digits;
  int before_point = 0;
};

ExactDecimal exact(float value) {
  // A single has at most 39 integer digits and 149 fraction digits; 160 keeps every one.
  char text[256];
  std::snprintf(text, sizeof text, "%.160f", std::fabs(static_cast<double>(value)));
  const std::string all(text);
  const std::size_t point = all.find('.');
  return {all.substr(0, point) + all.substr(point + 1), static_cast<int>(point)};
}

// Adds one unit in the last place of a digit string; true when it carried out of the front
// (the string then reads 1 followed by zeros, one digit longer).
bool increment(std::string& digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return false;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
  return true;
}

// Significant digits rounded half away from zero to `count`, with the power of ten of the first
// one. Empty digits for zero.
struct Significant {
  std::string digits;
  int first_power = 0;
};

Significant significant(float value, int count) {
  const ExactDecimal x = exact(value);
  const std::size_t first = x.digits.find_first_not_of('0');
  if (first == std::string::npos) return {};
  Significant s;
  s.first_power = x.before_point - 1 - static_cast<int>(first);
  s.digits = x.digits.substr(first, static_cast<std::size_t>(count));
  s.digits.resize(static_cast<std::size_t>(count), '0');
  const std::size_t next = first + static_cast<std::size_t>(count);
  if (next < x.digits.size() && x.digits[next] >= '5' && increment(s.digits)) {
    s.digits.pop_back();
    ++s.first_power;
  }
  return s;
}

std::string two_digit_power(int power) {
  char text[16];
  std::snprintf(text, sizeof text, "%c%02d", power < 0 ? '-' : '+', std::abs(power));
  return text;
}

}  // namespace

std::string model_figure_text(float figure) {
  if (figure == 0.0F) return "0";
  Significant s = significant(figure, 7);
  while (s.digits.size() > 1 && s.digits.back() == '0') s.digits.pop_back();
  const int n = static_cast<int>(s.digits.size());
  const int e = s.first_power - (n - 1);
  std::string text = figure < 0 ? "-" : "";
  if (std::abs(e) > 7 || n + e > 7) {
    text += s.digits.substr(0, 1);
    if (n > 1) text += "." + s.digits.substr(1);
    return text + "E" + two_digit_power(n + e - 1);
  }
  if (n + e <= 0) return text + "." + std::string(static_cast<std::size_t>(-(n + e)), '0') + s.digits;
  if (e >= 0) return text + s.digits + std::string(static_cast<std::size_t>(e), '0');
  const auto whole = static_cast<std::size_t>(n + e);
  return text + s.digits.substr(0, whole) + "." + s.digits.substr(whole);
}

std::string model_picture_field(int integer_positions, int decimals, float value) {
  const bool negative = value < 0;
  const std::string sign = negative ? "-" : "";
  // Rounded to the decimals, half away from zero.
  const ExactDecimal x = exact(value);
  const auto keep = static_cast<std::size_t>(x.before_point + decimals);
  std::string kept = x.digits.substr(0, keep);
  int before_point = x.before_point;
  if (keep < x.digits.size() && x.digits[keep] >= '5' && increment(kept)) ++before_point;
  std::string whole = kept.substr(0, static_cast<std::size_t>(before_point));
  const std::string fraction = kept.substr(static_cast<std::size_t>(before_point));
  whole.erase(0, whole.find_first_not_of('0') == std::string::npos ? whole.size()
                                                                   : whole.find_first_not_of('0'));
  const std::string point_part = decimals > 0 ? "." + fraction : "";

  const int needed = (negative ? 1 : 0) + static_cast<int>(whole.size());
  if (needed <= integer_positions) {
    const int zero = whole.empty() ? 1 : 0;
    const std::string blanks(static_cast<std::size_t>(integer_positions - needed - zero), ' ');
    return blanks + sign + (whole.empty() ? "0" : whole) + point_part;
  }
  if (needed - integer_positions <= 4) return "%" + sign + whole + point_part;

  const int digits = integer_positions - 1 + decimals;
  const Significant s = significant(value, digits);
  const int power = s.first_power - (integer_positions - 2);
  std::string out = "%";
  out += negative ? "-" : " ";
  out += s.digits.substr(0, static_cast<std::size_t>(integer_positions - 1));
  if (decimals > 0) out += "." + s.digits.substr(static_cast<std::size_t>(integer_positions - 1));
  return out + "E" + two_digit_power(power);
}

}  // namespace tankora::fuzz
