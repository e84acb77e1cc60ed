/*
 * Splits bytes held in memory into number and text fields. The readers skip leading spaces and
 * pass the first byte to collect, which gathers the field and consumes its separator, partly
 * through tail_step. Everything moves through next and a one-byte put_back, so the position is
 * left where the next field may start.
 */
#include "model/log_model.h"

namespace tankora::fuzz {

namespace {

constexpr unsigned char kEndMark = 0x1A;

}  // namespace

std::optional<unsigned char> ModelLog::next() {
  delivered_ = false;
  // The end is sticky: once reached, later calls return nothing.
  if (at_end_) return std::nullopt;
  if (at_ >= bytes_.size() || static_cast<unsigned char>(bytes_[at_]) == kEndMark) {
    at_end_ = true;
    return std::nullopt;
  }
  delivered_ = true;
  return static_cast<unsigned char>(bytes_[at_++]);
}

void ModelLog::put_back() {
  // Undoes one delivery at most; a second call, or one after the end, does nothing.
  if (delivered_) --at_;
  delivered_ = false;
}

bool ModelLog::end_of_file() {
  if (!next()) return true;
  put_back();
  return false;
}

void ModelLog::tail_step() {
  std::optional<unsigned char> b = next();
  while (b && *b == ' ') b = next();
  if (!b || *b == ',') return;
  if (*b == '\r') {
    const std::optional<unsigned char> lf = next();
    if (lf && *lf != '\n') put_back();
    return;
  }
  // Without a separator this byte already belongs to the next field.
  put_back();
}

// Collects after the first byte. NUL is dropped everywhere; LF is kept in a number field and
// dropped in a text field; a CR right after one or more LF (NULs between them do not count) is
// dropped and the field goes on.
void ModelLog::collect(ModelField& field, bool number, unsigned char first) {
  bool after_lf = false;
  auto keep = [&](unsigned char c) {
    if (c == 0) return;
    if (c == '\n') {
      after_lf = true;
      if (number) field.collected.push_back('\n');
      return;
    }
    after_lf = false;
    field.collected.push_back(static_cast<char>(c));
  };
  if (field.quoted) {
    // The opening quote in first is not collected. Commas are kept, and an unclosed quote runs to
    // the end of the data.
    for (std::optional<unsigned char> b = next(); b && *b != '"'; b = next()) {
      if (*b == '\r' && after_lf) {
        after_lf = false;
        continue;
      }
      keep(*b);
    }
    tail_step();
    return;
  }
  for (std::optional<unsigned char> b = first;; b = next()) {
    if (!b) break;
    if (*b == ',') return;
    if (*b == '\r') {
      // In a number field, LF, CR, 5 and a comma collect as LF and 5.
      if (after_lf) {
        after_lf = false;
        continue;
      }
      const std::optional<unsigned char> lf = next();
      if (lf && *lf != '\n') put_back();
      return;
    }
    if (*b == ' ' && number) break;
    keep(*b);
  }
  tail_step();
}

std::optional<ModelField> ModelLog::read_number_field() {
  std::optional<unsigned char> b = next();
  while (b && *b == ' ') b = next();
  if (!b) return std::nullopt;
  ModelField field;
  collect(field, true, *b);
  return field;
}

std::optional<ModelField> ModelLog::read_text_field() {
  std::optional<unsigned char> b = next();
  while (b && *b == ' ') b = next();
  // An immediate comma still gives an empty field, unlike the end of the data.
  if (!b) return std::nullopt;
  ModelField field;
  field.quoted = *b == '"';
  collect(field, false, *b);
  return field;
}

std::string model_text_value(const ModelField& field, std::size_t max_length) {
  std::string value = field.collected;
  if (!field.quoted) {
    const std::size_t start = value.find_first_not_of(" \t\n");
    value.erase(0, start == std::string::npos ? value.size() : start);
    // A tab before the quote hides it from read_text_field, so the comma in "a,b" has already
    // split the field; with no closing quote the rest, a, is the value.
    if (!value.empty() && value[0] == '"') {
      const std::size_t close = value.find('"', 1);
      value = value.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    } else {
      const std::size_t last = value.find_last_not_of(' ');
      value.erase(last == std::string::npos ? 0 : last + 1);
    }
  }
  return value.substr(0, max_length);
}

}  // namespace tankora::fuzz
