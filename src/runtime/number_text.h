#pragma once

#include <cstddef>
#include <string_view>

namespace tankora {

// How reading a number ended.
enum class NumberStatus {
  kOk,
  kOverflow,      // beyond the double range, or beyond the single range once rounded
  kTypeMismatch,  // a "%" or "&" suffix that does not fit the number
};

struct NumberReading {
  float value = 0;
  // Index just past the number and its suffix (where a caller checks for what follows).
  std::size_t end = 0;
  NumberStatus status = NumberStatus::kOk;
};

// Reads one number from the start of text, the way typed lines and the log's number fields are
// read: leading blanks, tabs and line feeds skipped; "&H" hexadecimal, "&O" or "&" octal
// integers; otherwise a decimal number with blanks, tabs, LF and CR ignored inside it, "E" or "D"
// exponents, the first 18 significant digits used, computed with a 64-bit significand, rounded
// to double and then to single; an optional type suffix "!", "#", "%" or "&". Reading stops at
// the first character that cannot continue the number. No digits read as 0.
NumberReading read_number(std::string_view text);

}  // namespace tankora
