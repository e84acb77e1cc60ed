#include "backends/terminal/input/key_decoder.h"

#include <vector>

#include "backends/terminal/input/key_tables.h"
#include "backends/terminal/input/utf8.h"

namespace tankora {
namespace {

constexpr char kEsc = '\x1b';
constexpr std::string_view kPasteEnd = "\x1b[201~";
constexpr int kMissing = -1;

// The modifier parameter m of a sequence: the bits of m - 1 are Shift 1, Alt 2, Ctrl 4, Super 8,
// Hyper 16, Meta 32, Caps Lock 64 and Num Lock 128. Meta counts as Alt; the lock bits and the
// keys a PC keyboard lacks count for nothing.
struct SequenceModifiers {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
  bool release = false;
  Modifiers held() const { return Modifiers{.shift = shift, .ctrl = ctrl, .alt = alt}; }
};

SequenceModifiers modifiers_of(int parameter, int event) {
  SequenceModifiers m;
  if (parameter > 1) {
    const int bits = parameter - 1;
    m.shift = (bits & 1) != 0;
    m.alt = (bits & (2 | 32)) != 0;
    m.ctrl = (bits & 4) != 0;
  }
  m.release = event == 3;
  return m;
}

// The parameters of a CSI sequence: fields split by ";", each with sub-fields split by ":".
// A field left empty reads as missing.
class Parameters {
 public:
  explicit Parameters(std::string_view text) {
    fields_.emplace_back(1, kMissing);
    for (char c : text) {
      if (c == ';') {
        fields_.emplace_back(1, kMissing);
      } else if (c == ':') {
        fields_.back().push_back(kMissing);
      } else if (c >= '0' && c <= '9') {
        int& value = fields_.back().back();
        // Values beyond any key number are clamped, not overflowed.
        value = value == kMissing ? c - '0' : (value > 9'999'999 ? value : value * 10 + (c - '0'));
      }
    }
  }
  int get(std::size_t field, std::size_t sub = 0, int fallback = kMissing) const {
    if (field >= fields_.size() || sub >= fields_[field].size()) return fallback;
    const int value = fields_[field][sub];
    return value == kMissing ? fallback : value;
  }

 private:
  std::vector<std::vector<int>> fields_;
};

// The event a control byte stands for: Enter, Tab, Backspace and Esc are named keys; every other
// control byte is Ctrl with its letter or sign, delivered as the code itself.
HostKey control_byte_key(std::uint8_t byte) {
  switch (byte) {
    case 0x0d: return HostKey::key(NamedKey::kEnter);
    case 0x09: return HostKey::key(NamedKey::kTab);
    case 0x08:
    case 0x7f: return HostKey::key(NamedKey::kBackspace);
    case 0x1b: return HostKey::key(NamedKey::kEscape);
    default: return HostKey::character(byte, kWithCtrl);
  }
}


// Alt with a letter is case-blind, so it is delivered in lower case.
HostKey with_alt(HostKey key) {
  key.alt = true;
  if (key.is_character && !key.ctrl && key.code >= 'A' && key.code <= 'Z') key.code += 'a' - 'A';
  return key;
}

std::optional<HostKey> table_key(const std::optional<TableKey>& entry, SequenceModifiers m) {
  if (!entry || entry->ignored || m.release) return std::nullopt;
  if (entry->named == NamedKey::kNone) return HostKey::character(entry->character, m.held());
  const Modifiers implied{.shift = entry->shift, .ctrl = entry->ctrl};
  return HostKey::key(entry->named, m.held() | implied);
}

bool is_parameter_byte(char c) { return c >= 0x30 && c <= 0x3f; }
bool is_intermediate_byte(char c) { return c >= 0x20 && c <= 0x2f; }
bool is_final_byte(char c) { return c >= 0x40 && c <= 0x7e; }

}  // namespace

KeyDecoder::KeyDecoder(CodeOfUnicode code_of) : code_of_(code_of) {}

void KeyDecoder::feed(std::string_view bytes) {
  held_.append(bytes);
  decode(false);
}

void KeyDecoder::timeout_elapsed() { decode(true); }

std::optional<HostKey> KeyDecoder::take() {
  if (keys_.empty()) return std::nullopt;
  HostKey key = keys_.front();
  keys_.pop_front();
  return key;
}

void KeyDecoder::clear() {
  held_.clear();
  keys_.clear();
  in_paste_ = false;
}

void KeyDecoder::decode(bool at_end) {
  std::size_t position = 0;
  while (position < held_.size()) {
    const std::string_view rest = std::string_view(held_).substr(position);
    const std::optional<Step> step =
        in_paste_ ? decode_paste(rest, at_end) : decode_key(rest, at_end);
    if (!step) break;
    if (step->answer) {
      answers_.append(rest.substr(0, step->length));
      if (answers_.size() > kKeptAnswers) answers_.erase(0, answers_.size() - kKeptAnswers);
    }
    position += step->length;
    if (step->key) keys_.push_back(*step->key);
    if (step->paste_begins) in_paste_ = true;
    if (step->paste_ends) in_paste_ = false;
  }
  held_.erase(0, position);
}

std::optional<KeyDecoder::Step> KeyDecoder::decode_key(std::string_view bytes,
                                                       bool at_end) const {
  if (bytes[0] == kEsc) return decode_escape(bytes, at_end);
  return decode_plain(bytes, at_end);
}

std::optional<KeyDecoder::Step> KeyDecoder::decode_escape(std::string_view bytes,
                                                          bool at_end) const {
  if (bytes.size() == 1) {
    if (!at_end) return std::nullopt;
    return Step{1, HostKey::key(NamedKey::kEscape)};
  }
  if (bytes[1] == '[') return decode_csi(bytes, at_end);
  if (bytes[1] == 'O') return decode_ss3(bytes, at_end);

  std::optional<Step> inner;
  if (bytes[1] == kEsc) {
    // ESC ESC: Alt with a key that sends a sequence itself (rxvt's Alt+Up is ESC ESC [ A), or
    // Alt+Esc.
    if (bytes.size() == 2 && !at_end) return std::nullopt;
    if (bytes.size() > 2 && (bytes[2] == '[' || bytes[2] == 'O')) {
      inner = decode_escape(bytes.substr(1), at_end);
      if (inner && inner->paste_begins) return Step{1};  // a stray ESC before a paste
    } else {
      inner = Step{1, HostKey::key(NamedKey::kEscape)};
    }
  } else {
    inner = decode_plain(bytes.substr(1), at_end);
  }
  if (!inner) return std::nullopt;
  if (inner->key) inner->key = with_alt(*inner->key);
  inner->length += 1;
  return inner;
}

std::optional<KeyDecoder::Step> KeyDecoder::decode_csi(std::string_view bytes,
                                                       bool at_end) const {
  if (bytes.size() == 2) {
    if (!at_end) return std::nullopt;
    return Step{2, with_alt(HostKey::character('['))};
  }
  if (bytes[2] == '[') {
    // The linux console's F1-F5: ESC [ [ A to E.
    if (bytes.size() == 3) {
      if (!at_end) return std::nullopt;
      return Step{3};
    }
    return Step{4, table_key(linux_console_key(bytes[3]), {})};
  }

  const bool private_marker = bytes[2] >= 0x3c && bytes[2] <= 0x3f;
  std::size_t i = private_marker ? 3 : 2;
  const std::size_t parameters_begin = i;
  while (i < bytes.size() && is_parameter_byte(bytes[i])) ++i;
  const std::size_t parameters_end = i;
  // rxvt ends its shifted editing keys with "$"; no answer this program could receive does
  // that without a private marker, so here it is a final byte.
  const bool rxvt_dollar = !private_marker && i < bytes.size() && bytes[i] == '$';
  while (!rxvt_dollar && i < bytes.size() && is_intermediate_byte(bytes[i])) ++i;

  if (i >= bytes.size()) {
    if (at_end || bytes.size() > kLongestSequence) return Step{bytes.size()};
    return std::nullopt;
  }
  const char final_byte = bytes[i];
  if (!rxvt_dollar && !is_final_byte(final_byte)) {
    // A control byte or text cuts the sequence short: what came before is dropped and the byte
    // is decoded on its own.
    return Step{i};
  }
  if (private_marker || (i != parameters_end && !rxvt_dollar) || final_byte == 't') {
    // Answers to queries (and sequences with intermediates) are no keys.
    Step step{i + 1};
    step.answer = private_marker || final_byte == 't';
    return step;
  }
  return csi_step(bytes.substr(parameters_begin, parameters_end - parameters_begin), i + 1,
                  final_byte);
}

KeyDecoder::Step KeyDecoder::csi_step(std::string_view parameter_text, std::size_t length,
                                      char final_byte) const {
  const Parameters p(parameter_text);
  Step step{length};
  switch (final_byte) {
    case '~': {
      const int number = p.get(0);
      if (number == 200) {
        step.paste_begins = true;
      } else if (number == 27) {
        // xterm's modifyOtherKeys form: CSI 27 ; modifiers ; code ~
        step.key = kitty_key(p.get(2), kMissing, p.get(1, 0, 1), 1, kMissing);
      } else if (number != 201) {
        step.key = table_key(tilde_key(number), modifiers_of(p.get(1, 0, 1), p.get(1, 1, 1)));
      }
      break;
    }
    case '$':  // rxvt: Shift, Ctrl, Ctrl+Shift with the editing and function keys
    case '^':
    case '@': {
      SequenceModifiers m;
      m.shift = final_byte != '^';
      m.ctrl = final_byte != '$';
      step.key = table_key(tilde_key(p.get(0)), m);
      break;
    }
    case 'u':
      step.key = kitty_key(p.get(0), p.get(0, 1), p.get(1, 0, 1), p.get(1, 1, 1), p.get(2));
      break;
    default:
      step.key = table_key(csi_final_key(final_byte), modifiers_of(p.get(1, 0, 1), p.get(1, 1, 1)));
      break;
  }
  return step;
}

std::optional<KeyDecoder::Step> KeyDecoder::decode_ss3(std::string_view bytes,
                                                       bool at_end) const {
  if (bytes.size() == 2) {
    if (!at_end) return std::nullopt;
    return Step{2, with_alt(HostKey::character('O'))};
  }
  // Old xterms put a modifier digit between SS3 and the final byte (ESC O 2 P is Shift+F1).
  std::size_t i = 2;
  while (i < bytes.size() && ((bytes[i] >= '0' && bytes[i] <= '9') || bytes[i] == ';')) ++i;
  if (i >= bytes.size()) {
    if (at_end || bytes.size() > kLongestSequence) return Step{bytes.size()};
    return std::nullopt;
  }
  if (!is_final_byte(bytes[i])) return Step{i};
  const std::string_view digits = bytes.substr(2, i - 2);
  const std::size_t last = digits.rfind(';');
  const Parameters p(last == std::string_view::npos ? digits : digits.substr(last + 1));
  return Step{i + 1, table_key(ss3_final_key(bytes[i]), modifiers_of(p.get(0, 0, 1), 1))};
}

std::optional<KeyDecoder::Step> KeyDecoder::decode_plain(std::string_view bytes,
                                                         bool at_end) const {
  const auto byte = static_cast<std::uint8_t>(bytes[0]);
  if (byte < 0x20 || byte == 0x7f) return Step{1, control_byte_key(byte)};
  const Utf8Step utf8 = read_utf8(bytes);
  switch (utf8.kind) {
    case Utf8Step::Kind::kIncomplete:
      if (!at_end) return std::nullopt;
      return Step{bytes.size()};
    case Utf8Step::Kind::kInvalid: return Step{utf8.length};
    case Utf8Step::Kind::kCharacter: return Step{utf8.length, text_key(utf8.character)};
  }
  return Step{1};
}

std::optional<KeyDecoder::Step> KeyDecoder::decode_paste(std::string_view bytes,
                                                         bool at_end) const {
  if (bytes.starts_with(kPasteEnd)) return Step{kPasteEnd.size(), std::nullopt, false, true};
  if (!at_end && bytes.size() < kPasteEnd.size() && kPasteEnd.starts_with(bytes)) {
    return std::nullopt;
  }
  const auto byte = static_cast<std::uint8_t>(bytes[0]);
  if (byte < 0x80) return Step{1, HostKey::character(byte)};
  const Utf8Step utf8 = read_utf8(bytes);
  switch (utf8.kind) {
    case Utf8Step::Kind::kIncomplete:
      if (!at_end) return std::nullopt;
      return Step{1};
    case Utf8Step::Kind::kInvalid: return Step{utf8.length};
    case Utf8Step::Kind::kCharacter: return Step{utf8.length, text_key(utf8.character)};
  }
  return Step{1};
}

std::optional<HostKey> KeyDecoder::kitty_key(int code, int shifted, int modifiers, int event,
                                             int text) const {
  const SequenceModifiers m = modifiers_of(modifiers, event);
  if (m.release || code < 0) return std::nullopt;
  if (code == 57362 && m.ctrl) return HostKey::key(NamedKey::kCtrlBreak);  // Ctrl+Pause
  if (const std::optional<TableKey> entry = kitty_functional_key(code)) {
    return table_key(entry, m);
  }
  if (code < 0x20) {
    HostKey key = control_byte_key(static_cast<std::uint8_t>(code));
    return m.alt ? with_alt(key) : key;
  }
  if (m.ctrl) {
    // Terminals give Ctrl+Space as NUL; report it the same way in every encoding.
    if (const std::optional<std::uint8_t> control =
            code == ' ' ? std::optional<std::uint8_t>(0) : control_code_of(code)) {
      HostKey key = control_byte_key(*control);
      return m.alt ? with_alt(key) : key;
    }
  }
  char32_t character = static_cast<char32_t>(code);
  if (text > 0) {
    character = static_cast<char32_t>(text);
  } else if (m.shift) {
    character = shifted > 0 ? static_cast<char32_t>(shifted) : us_shifted(character);
  }
  if (m.alt && character >= U'A' && character <= U'Z') character += U'a' - U'A';
  return text_key(character, m.held());
}

std::optional<HostKey> KeyDecoder::text_key(char32_t character, Modifiers held) const {
  const std::optional<std::uint8_t> code =
      character < 0x80 ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(character))
                       : code_of_(character);
  if (!code) return std::nullopt;  // the code page has no such character
  return HostKey::character(*code, held);
}

}  // namespace tankora
