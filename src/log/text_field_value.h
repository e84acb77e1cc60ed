#pragma once

#include <cstddef>
#include <string>

namespace tankora {

// The value of a text field, built byte by byte as the field is collected, keeping at most
// kMaxLength bytes of it: the date text is never shown, so a damaged log with an endless field
// costs no more memory than a sound one. The value is the full value cut to kMaxLength bytes.
//
// A field read between double quotes is taken whole, with nothing trimmed. Any other field: its
// leading blanks, tabs and LFs are dropped; if a double quote then begins it, the value is what
// follows up to the next double quote; otherwise it is the text with trailing blanks removed
// (tabs stay).
class TextFieldValue {
 public:
  static constexpr std::size_t kMaxLength = 255;

  explicit TextFieldValue(bool quoted) : stage_(quoted ? Stage::kWhole : Stage::kLeading) {}

  void append(char c);
  std::string value() const;

 private:
  enum class Stage {
    kWhole,    // a quoted field: every byte collected is the value
    kLeading,  // dropping the leading blanks of an unquoted field
    kPlain,    // an unquoted field: trailing blanks come off at the end
    kInQuote,  // an unquoted field that began with a quote, before the closing one
    kDone,     // after that closing quote: the rest is not part of the value
  };

  void keep(char c);

  Stage stage_;
  std::string kept_;
  // A byte other than a blank was met after kept_ was full, so the value is longer than
  // kMaxLength and the kept bytes are not trimmed.
  bool longer_ = false;
};

}  // namespace tankora
