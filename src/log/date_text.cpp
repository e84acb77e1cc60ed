/*
 * Builds the text by appending zero-padded, clamped numbers and dashes to one string.
 */
#include "log/date_text.h"

#include <algorithm>

namespace tankora {

namespace {

void put_digits(std::string& text, int value, int width, int largest) {
  // A negative value would give characters below '0', as its remainders are negative.
  value = std::clamp(value, 0, largest);
  std::string digits(static_cast<std::size_t>(width), '0');
  // Fills from the right: 7 at width 2 gives "07".
  for (int i = width - 1; i >= 0; --i) {
    digits[static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  text += digits;
}

}  // namespace

std::string date_text(const CalendarDate& date) {
  std::string text;
  put_digits(text, date.month, 2, 99);
  text.push_back('-');
  put_digits(text, date.day, 2, 99);
  text.push_back('-');
  put_digits(text, date.year, 4, 9999);
  return text;
}

}  // namespace tankora
