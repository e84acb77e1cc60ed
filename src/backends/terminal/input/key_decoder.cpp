#include "backends/terminal/input/key_decoder.h"

#include <algorithm>
#include <vector>

#include "backends/terminal/input/key_tables.h"
#include "backends/terminal/input/utf8.h"

namespace tankora {
namespace {

constexpr char kEsc = '\x1b';
constexpr std::string_view kStringTerminator = "\x1b\\";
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
bool is_private_marker(char c) { return c >= 0x3c && c <= 0x3f; }

// The letter after ESC that begins a string: OSC, DCS, APC, PM, SOS.
bool begins_string(char c) { return c == ']' || c == 'P' || c == '_' || c == '^' || c == 'X'; }

// The 7-bit letter of a C1 byte that begins a string; 0 for any other byte.
char string_letter_of_c1(std::uint8_t byte) {
  switch (byte) {
    case 0x9d: return ']';
    case 0x90: return 'P';
    case 0x9f: return '_';
    case 0x9e: return '^';
    case 0x98: return 'X';
    default: return 0;
  }
}

constexpr std::uint8_t kC1ControlSequence = 0x9b;
constexpr std::uint8_t kC1SingleShift3 = 0x8f;
constexpr std::uint8_t kC1StringTerminator = 0x9c;

// Bytes that end a string without being part of it.
constexpr std::uint8_t kBell = 0x07;
constexpr std::uint8_t kCancel = 0x18;
constexpr std::uint8_t kSubstitute = 0x1a;

// The continuation bytes a UTF-8 lead byte announces; 0 for any other byte.
int utf8_continuations(std::uint8_t byte) {
  if (byte >= 0xc2 && byte <= 0xdf) return 1;
  if (byte >= 0xe0 && byte <= 0xef) return 2;
  if (byte >= 0xf0 && byte <= 0xf4) return 3;
  return 0;
}

}  // namespace

KeyDecoder::KeyDecoder(CodeOfUnicode code_of) : code_of_(code_of) {}

void KeyDecoder::feed(std::string_view bytes) {
  held_.append(bytes);
  decode(false);
}

void KeyDecoder::timeout_elapsed() {
  // The rest of the string or sequence, if it ever comes, is decoded as it stands.
  pending_.reset();
  decode(true);
}

std::optional<std::chrono::milliseconds> KeyDecoder::patience(bool answers_due) const {
  if (pending_) return kAnswerGap;
  if (held_.empty()) return std::nullopt;
  if (held_[0] == kEsc && !in_paste_) {
    // A lone ESC, or ESC with the letter of a string or control sequence: Alt with that letter
    // comes whole, so the pair is almost surely the start of an answer cut by the link.
    if (held_.size() == 1 && answers_due) return kAnswerGap;
    if (held_.size() == 2 && (held_[1] == '[' || begins_string(held_[1]))) return kAnswerGap;
  }
  return kEscapeTimeout;
}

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

std::string KeyDecoder::take_answers() {
  std::string all;
  all.reserve(answer_bytes_);
  for (const std::string& answer : answers_) all += answer;
  answers_.clear();
  answer_bytes_ = 0;
  return all;
}

bool KeyDecoder::asked_for(std::string_view answer) {
  if (answer.starts_with("\x1b_")) return answer.starts_with("\x1b_G");
  const char final_byte = answer.back();
  return final_byte == 'c' || final_byte == 't' || final_byte == 'S' || final_byte == 'R';
}

void KeyDecoder::keep_answer(std::string answer) {
  if (answer.size() > kKeptAnswers) return;
  answer_bytes_ += answer.size();
  answers_.push_back(std::move(answer));
  while (answer_bytes_ > kKeptAnswers) {
    answer_bytes_ -= answers_.front().size();
    answers_.pop_front();
  }
}

void KeyDecoder::decode(bool at_end) {
  std::size_t position = 0;
  while (position < held_.size()) {
    const std::string_view rest = std::string_view(held_).substr(position);
    if (pending_) {
      const std::size_t taken = continue_pending(rest);
      position += taken;
      // Nothing taken with the sequence still open: it waits for the byte after an ESC.
      if (taken == 0 && pending_) break;
      continue;
    }
    const std::optional<Step> step =
        in_paste_ ? decode_paste(rest, at_end) : decode_key(rest, at_end);
    if (!step) break;
    apply(*step, rest);
    position += step->length;
  }
  held_.erase(0, position);
}

void KeyDecoder::apply(const Step& step, std::string_view bytes) {
  if (step.answer && asked_for(bytes.substr(0, step.length))) {
    keep_answer(std::string(bytes.substr(0, step.length)));
  }
  if (step.key) keys_.push_back(*step.key);
  if (step.paste_begins) in_paste_ = true;
  if (step.paste_ends) in_paste_ = false;
  if (step.begins) pending_ = step.begins;
}

std::size_t KeyDecoder::continue_pending(std::string_view bytes) {
  return pending_->kind == Pending::Kind::kControl ? continue_control(bytes)
                                                   : continue_string(bytes);
}

namespace {

// Keeps a byte of a sequence in progress, up to the longest one kept.
void add_byte(std::string& text, bool& overflowed, char c, std::size_t longest) {
  if (text.size() < longest) {
    text.push_back(c);
  } else {
    overflowed = true;
  }
}

}  // namespace

std::size_t KeyDecoder::continue_control(std::string_view bytes) {
  Pending& p = *pending_;
  const bool private_marker = p.text.size() > 2 && is_private_marker(p.text[2]);
  // The run of parameter and intermediate bytes, kept in one piece. A private marker can only be
  // the first byte after ESC [, which this run may hold.
  std::size_t i = 0;
  bool marker = private_marker;
  for (; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (p.text.size() == 2 && i == 0) marker = is_private_marker(c);
    // rxvt ends its shifted editing keys with "$", as decode_csi reads them.
    const bool rxvt_dollar = c == '$' && !marker && !p.intermediates;
    if (is_parameter_byte(c)) continue;
    if (is_intermediate_byte(c) && !rxvt_dollar) {
      p.intermediates = true;
      continue;
    }
    break;
  }
  const std::size_t room = kLongestControl > p.text.size() ? kLongestControl - p.text.size() : 0;
  p.text.append(bytes.substr(0, std::min(i, room)));
  if (i > room) p.overflowed = true;
  if (i == bytes.size()) return i;
  const char c = bytes[i];
  if (is_final_byte(c) || c == '$') {
    add_byte(p.text, p.overflowed, c, kLongestControl + 1);
    const Pending done = std::move(p);
    pending_.reset();
    if (!done.overflowed) {
      if (const std::optional<Step> step = decode_csi(done.text, true, false)) {
        apply(*step, done.text);
      }
    }
    return i + 1;
  }
  // A control byte, an ESC or a byte beyond ASCII cuts the sequence short: it is dropped and
  // the byte is decoded on its own.
  pending_.reset();
  return i;
}

std::size_t KeyDecoder::continue_string(std::string_view bytes) {
  Pending& p = *pending_;
  const auto finish = [this](bool whole) {
    Pending done = std::move(*pending_);
    pending_.reset();
    if (whole && done.kept && !done.overflowed && asked_for(done.text)) {
      done.text.append(kStringTerminator);
      keep_answer(std::move(done.text));
    }
  };
  // The text up to the byte that ends the string, kept in one piece where it is kept at all.
  const auto keep_text = [&p](std::string_view text) {
    if (!p.kept) return;
    const std::size_t room = kLongestAnswer > p.text.size() ? kLongestAnswer - p.text.size() : 0;
    p.text.append(text.substr(0, std::min(text.size(), room)));
    if (text.size() > room) p.overflowed = true;
  };
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(bytes[i]);
    if (bytes[i] == kEsc) {
      keep_text(bytes.substr(0, i));
      if (i + 1 >= bytes.size()) return i;  // ST or another sequence: the next byte tells
      if (bytes[i + 1] == '\\') {
        finish(true);
        return i + 2;
      }
      // Another sequence begins: the string is cut off, and dropped.
      finish(false);
      return i;
    }
    if (byte == kBell || (byte == kC1StringTerminator && p.utf8_left == 0)) {
      keep_text(bytes.substr(0, i));
      finish(true);
      return i + 1;
    }
    if (byte == kCancel || byte == kSubstitute) {
      finish(false);
      return i + 1;
    }
    // No answer holds a control byte: one is a key (Enter, Ctrl-C) typed after a string that
    // never ended, which is dropped.
    if (byte < 0x20 || byte == 0x7f) {
      finish(false);
      return i;
    }
    // A C1 terminator is no end where it continues a UTF-8 character of the string's text.
    if (p.utf8_left > 0 && byte >= 0x80 && byte <= 0xbf) {
      --p.utf8_left;
    } else if (byte >= 0x80) {
      p.utf8_left = utf8_continuations(byte);
    } else {
      p.utf8_left = 0;
    }
  }
  keep_text(bytes);
  return bytes.size();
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
  if (bytes[1] == '[') return decode_csi(bytes, at_end, true);
  if (bytes[1] == 'O') return decode_ss3(bytes, at_end);
  if (begins_string(bytes[1])) {
    // ESC P, ESC X, ESC ] and the rest are Alt with a key too, when nothing follows them soon.
    if (bytes.size() == 2 && !at_end) return std::nullopt;
    if (bytes.size() > 2) {
      Step step{2};
      step.begins = Pending{.kind = Pending::Kind::kString,
                            .text = std::string(bytes.substr(0, 2)),
                            .kept = bytes[1] == '_'};
      return step;
    }
  }

  std::optional<Step> inner;
  if (bytes[1] == kEsc) {
    // ESC ESC: Alt with a key that sends a sequence itself (rxvt's Alt+Up is ESC ESC [ A), or
    // Alt+Esc; or the Esc key with an answer or a string right behind it.
    if (bytes.size() == 2 && !at_end) return std::nullopt;
    if (bytes.size() > 2 && (bytes[2] == '[' || bytes[2] == 'O')) {
      // Only the first kLongestSequence bytes behind the first ESC can make a key with it,
      // however many the reads have brought, so that where they were cut changes nothing.
      const bool longer = bytes.size() - 1 > kLongestSequence;
      const std::string_view sequence = bytes.substr(1, kLongestSequence);
      const bool sequence_ends = at_end && !longer;
      inner = bytes[2] == '[' ? decode_csi(sequence, sequence_ends, false)
                              : decode_ss3(sequence, sequence_ends);
      if (!inner) {
        // Too long for a key: the first ESC was the Esc key, the rest is decoded on its own.
        if (longer) return Step{1, HostKey::key(NamedKey::kEscape)};
        return std::nullopt;
      }
      if (inner->paste_begins) return Step{1};  // a stray ESC before a paste
      if (inner->answer) return Step{1, HostKey::key(NamedKey::kEscape)};
    } else if (bytes.size() > 2 && begins_string(bytes[2])) {
      return Step{1, HostKey::key(NamedKey::kEscape)};
    } else {
      inner = Step{1, HostKey::key(NamedKey::kEscape)};
    }
  } else if (string_letter_of_c1(static_cast<std::uint8_t>(bytes[1])) != 0 ||
             static_cast<std::uint8_t>(bytes[1]) == kC1ControlSequence ||
             static_cast<std::uint8_t>(bytes[1]) == kC1SingleShift3) {
    return Step{1, HostKey::key(NamedKey::kEscape)};
  } else {
    inner = decode_plain(bytes.substr(1), at_end);
  }
  if (!inner) return std::nullopt;
  if (inner->key) inner->key = with_alt(*inner->key);
  inner->length += 1;
  return inner;
}

std::optional<KeyDecoder::Step> KeyDecoder::decode_csi(std::string_view bytes, bool at_end,
                                                       bool may_wait) const {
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

  const bool private_marker = is_private_marker(bytes[2]);
  std::size_t i = private_marker ? 3 : 2;
  const std::size_t parameters_begin = i;
  while (i < bytes.size() && is_parameter_byte(bytes[i])) ++i;
  const std::size_t parameters_end = i;
  // rxvt ends its shifted editing keys with "$"; no answer this program could receive does
  // that without a private marker, so here it is a final byte.
  const bool rxvt_dollar = !private_marker && i < bytes.size() && bytes[i] == '$';
  // Parameter bytes after an intermediate make a malformed sequence, still one up to its final
  // byte.
  while (!rxvt_dollar && i < bytes.size() &&
         (is_intermediate_byte(bytes[i]) || is_parameter_byte(bytes[i]))) {
    ++i;
  }

  if (i >= bytes.size()) {
    if (may_wait) {
      // Begun its parameters: waits for its final byte however long that takes.
      Step step{bytes.size()};
      step.begins = Pending{.kind = Pending::Kind::kControl,
                            .text = std::string(bytes.substr(0, kLongestControl)),
                            .overflowed = bytes.size() > kLongestControl,
                            .intermediates = i != parameters_end};
      return step;
    }
    if (at_end) return Step{bytes.size()};
    return std::nullopt;
  }
  const char final_byte = bytes[i];
  if (!rxvt_dollar && !is_final_byte(final_byte)) {
    // A control byte or text cuts the sequence short: what came before is dropped and the byte
    // is decoded on its own.
    return Step{i};
  }
  const std::string_view parameters = bytes.substr(parameters_begin, parameters_end - parameters_begin);
  const bool cursor_report = final_byte == 'R' && parameters.find(';') != std::string_view::npos;
  if (private_marker || (i != parameters_end && !rxvt_dollar) || final_byte == 't' ||
      cursor_report) {
    // Answers to queries (and sequences with intermediates) are no keys.
    Step step{i + 1};
    step.answer = private_marker || final_byte == 't' || cursor_report;
    return step;
  }
  return csi_step(parameters, i + 1, final_byte);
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
  // One whose final byte is not among its first kLongestSequence bytes is garbage: those bytes
  // are dropped, the same however the reads were cut, and the rest is decoded on its own.
  const std::size_t limit = std::min(bytes.size(), kLongestSequence);
  std::size_t i = 2;
  while (i < limit && ((bytes[i] >= '0' && bytes[i] <= '9') || bytes[i] == ';')) ++i;
  if (i >= limit) {
    if (bytes.size() > kLongestSequence) return Step{kLongestSequence};
    if (at_end) return Step{bytes.size()};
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
  // C1 bytes can never be UTF-8 text where a character begins: they are the 8-bit forms of the
  // sequences and strings, taken as their 7-bit forms.
  if (const char letter = string_letter_of_c1(byte); letter != 0) {
    Step step{1};
    step.begins = Pending{.kind = Pending::Kind::kString,
                          .text = std::string{kEsc, letter},
                          .kept = letter == '_'};
    return step;
  }
  if (byte == kC1ControlSequence) {
    Step step{1};
    step.begins = Pending{.kind = Pending::Kind::kControl, .text = "\x1b["};
    return step;
  }
  if (byte == kC1SingleShift3) {
    if (bytes.size() == 1) return at_end ? std::optional<Step>(Step{1}) : std::nullopt;
    const std::string seven = "\x1bO" + std::string(bytes.substr(1, kLongestSequence));
    std::optional<Step> step = decode_ss3(seven, at_end);
    if (step) step->length -= 1;
    return step;
  }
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
