#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tankora {

// The collected text of a number field, kept within a fixed size however long the field is.
// read_number stops at the first byte that cannot continue a number and uses only the first 18
// significant digits (later integer digits only move the point), so a compact text can stand for
// any field: the bytes themselves while they stay short, then a canonical form with the same
// value and the same verdict on a type suffix. read_number(text()) gives exactly what
// read_number would give for every byte appended so far.
class NumberFieldText {
 public:
  static constexpr std::size_t kDefaultRawLimit = 4096;

  // raw_limit: how many bytes are kept as they are before the compact form takes over (tests
  // use 0 to check the compact form on every case).
  explicit NumberFieldText(std::size_t raw_limit = kDefaultRawLimit) : raw_limit_(raw_limit) {}

  void append(char c);
  void append(std::string_view text);

  std::string text() const;
  // Whether text() is the compact form rather than the bytes themselves.
  bool compacted() const { return compacted_; }

 private:
  enum class Stage {
    kLeading,         // blanks before the number; "&" here starts a radix integer
    kSign,            // decimal: before the optional sign
    kMantissa,        // decimal: digits and at most one point
    kExponentSign,    // decimal: after "E" or "D"
    kExponentDigits,  // decimal: the exponent's digits
    kRadixLetter,     // after "&": "H", "O" or the first octal digit
    kRadixSign,
    kRadixDigits,
    kDone,            // the number has ended; stop_ is the byte that ended it
  };

  void scan(char c);
  void take_mantissa_digit(char c);
  void take_radix_digit(char c);
  void stop(char c);
  std::string compact_text() const;

  std::size_t raw_limit_;
  std::string raw_;
  bool compacted_ = false;

  Stage stage_ = Stage::kLeading;
  char stop_ = '\0';
  bool negative_ = false;
  bool any_digit_ = false;
  // Decimal form.
  std::string kept_digits_;         // the first 18 significant digits
  std::int64_t significant_ = 0;    // significant digits seen, kept or not
  std::int64_t shift_ = 0;          // power of ten of the last kept digit
  bool point_ = false;
  bool exponent_written_ = false;
  bool exponent_negative_ = false;
  std::int64_t exponent_ = 0;       // saturated, as the reader saturates it
  // Radix form.
  bool radix_ = false;
  int base_ = 8;
  std::string radix_digits_;        // without leading zeros ("0" for zeros only), capped
};

}  // namespace tankora
