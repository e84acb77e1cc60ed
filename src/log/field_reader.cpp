#include "log/field_reader.h"

#include <cstdint>
#include <optional>
#include <string>

#include "log/text_field_value.h"
#include "core/run_end.h"

namespace tankora {

namespace {

enum class FieldKind { kNumber, kText };

constexpr std::uint8_t kBlank = ' ';
constexpr std::uint8_t kComma = ',';
constexpr std::uint8_t kQuote = '"';
constexpr std::uint8_t kCr = '\r';
constexpr std::uint8_t kLf = '\n';
constexpr std::uint8_t kNul = 0;

// The first byte of a field after its blanks; the data must not end before it.
std::uint8_t first_byte(LogByteSource& bytes) {
  for (;;) {
    const std::optional<std::uint8_t> byte = bytes.next();
    if (!byte) RaiseError(ErrorCode::kInputPastEndOfFile);
    if (*byte != kBlank) return *byte;
  }
}

// After a CR that ends a field or a line: a LF right behind it belongs to it.
void take_line_feed(LogByteSource& bytes) {
  const std::optional<std::uint8_t> byte = bytes.next();
  if (byte && *byte != kLf) bytes.put_back();
}

// After a field that ended at a blank, its closing quote or the end of the data: blanks, then
// one separator (a comma, or a CR with its LF); any other byte begins the next field.
void tail_step(LogByteSource& bytes) {
  std::optional<std::uint8_t> byte = bytes.next();
  while (byte && *byte == kBlank) byte = bytes.next();
  if (!byte || *byte == kComma) return;
  if (*byte == kCr) {
    take_line_feed(bytes);
    return;
  }
  bytes.put_back();
}

// NULs vanish from every field; LFs vanish from text fields and stay in number fields (the
// number reading skips them); a CR right after LFs is dropped and the field goes on, so that
// LF CR line ends do not end a field early.
class ByteRules {
 public:
  explicit ByteRules(FieldKind kind) : kind_(kind) {}

  // Whether the byte is collected. A CR is asked about only where it would otherwise be kept
  // or end the field; dropped_cr() tells the caller it went.
  bool keeps(std::uint8_t byte) {
    if (byte == kNul) return false;
    if (byte == kLf) {
      after_lf_ = true;
      return kind_ == FieldKind::kNumber;
    }
    after_lf_ = false;
    return true;
  }
  // A CR that directly follows one or more LF is dropped.
  bool drops_cr() {
    const bool drop = after_lf_;
    after_lf_ = false;
    return drop;
  }

 private:
  FieldKind kind_;
  bool after_lf_ = false;
};

template <typename Sink>
void collect_quoted(LogByteSource& bytes, Sink& sink) {
  ByteRules rules(FieldKind::kText);
  for (std::optional<std::uint8_t> byte = bytes.next(); byte && *byte != kQuote;
       byte = bytes.next()) {
    if (*byte == kCr && rules.drops_cr()) continue;
    if (rules.keeps(*byte)) sink.append(static_cast<char>(*byte));
  }
  tail_step(bytes);
}

// Sinks keep only what the field's value needs, so a field of any length is accepted without
// holding it whole.
template <typename Sink>
void collect_plain(LogByteSource& bytes, FieldKind kind, std::uint8_t first, Sink& sink) {
  ByteRules rules(kind);
  for (std::optional<std::uint8_t> byte = first;; byte = bytes.next()) {
    if (!byte) break;
    if (*byte == kComma) return;
    if (*byte == kCr) {
      if (rules.drops_cr()) continue;
      take_line_feed(bytes);
      return;
    }
    if (*byte == kBlank && kind == FieldKind::kNumber) break;
    if (rules.keeps(*byte)) sink.append(static_cast<char>(*byte));
  }
  tail_step(bytes);
}

}  // namespace

NumberFieldText read_number_field(LogByteSource& bytes) {
  NumberFieldText text;
  collect_plain(bytes, FieldKind::kNumber, first_byte(bytes), text);
  return text;
}

std::string read_text_field(LogByteSource& bytes) {
  std::string value;
  read_text_field(bytes, value);
  return value;
}

void read_text_field(LogByteSource& bytes, std::string& value) {
  const std::uint8_t first = first_byte(bytes);
  TextFieldValue collected(first == kQuote);
  if (first == kQuote) {
    collect_quoted(bytes, collected);
  } else {
    collect_plain(bytes, FieldKind::kText, first, collected);
  }
  value = collected.value();
}

}  // namespace tankora
