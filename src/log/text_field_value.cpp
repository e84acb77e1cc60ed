/*
 * Passes each byte through a stage that only moves forward and decides whether it is kept; blanks
 * at the end come off only in value(), since until then another byte may follow them.
 */
#include "log/text_field_value.h"

namespace tankora {

void TextFieldValue::keep(char c) {
  if (kept_.size() < kMaxLength) {
    kept_.push_back(c);
  } else if (c != ' ') {
    longer_ = true;
  }
}

void TextFieldValue::append(char c) {
  switch (stage_) {
    case Stage::kWhole:
      keep(c);
      return;
    case Stage::kLeading:
      if (c == ' ' || c == '\t' || c == '\n') return;
      if (c == '"') {
        stage_ = Stage::kInQuote;
        return;
      }
      stage_ = Stage::kPlain;
      keep(c);
      return;
    case Stage::kPlain:
      keep(c);
      return;
    case Stage::kInQuote:
      if (c == '"') {
        stage_ = Stage::kDone;
        return;
      }
      keep(c);
      return;
    case Stage::kDone:
      return;
  }
}

std::string TextFieldValue::value() const {
  // With longer_ set, any blanks that end kept_ have text after them in the full value, so they
  // stay.
  if (stage_ != Stage::kPlain || longer_) return kept_;
  const std::size_t last = kept_.find_last_not_of(' ');
  return last == std::string::npos ? std::string() : kept_.substr(0, last + 1);
}

}  // namespace tankora
