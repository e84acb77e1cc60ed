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
// integers (a sign may follow the prefix; a value of up to 16 bits is a signed 16-bit integer,
// up to 32 bits a signed 32-bit one, and more is an overflow); otherwise a decimal number with
// blanks, tabs, LF and CR ignored inside it, "E" or "D" exponents, the first 18 significant
// digits used, rounded to a 64-bit significand, then to double and then to single; an optional
// type suffix "!", "#", "%" or "&". A "%" or "&" that does not fit the written number is a type
// mismatch even when the value would also overflow. Reading stops at the first character that
// cannot continue the number, and `end` stands there (after the blanks in front of it and after
// a suffix). No digits read as 0, and a zero never keeps a minus sign. The status is returned,
// never raised; on a failure the value is 0.
NumberReading read_number(std::string_view text);

// What read_number skips in front of a number: a blank, a tab or a line feed.
inline bool is_leading_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
// What a decimal number may hold between any two of its characters: those and a CR.
inline bool is_inner_blank(char c) { return is_leading_blank(c) || c == '\r'; }

}  // namespace tankora
