#include "backends/browser/browser_keys.h"

#include <array>
#include <optional>
#include <utility>

#include "entry/editor_keys.h"
#include "screen/font.h"
#include "screen/key_wait_map.h"

namespace tankora {
namespace {

using namespace std::string_view_literals;

// Keys the DOM names, by their `key` value. The numeric pad with Num Lock off reports the arrow
// and editing names too, and its centre key as "Clear", as the window's pad table has them.
constexpr std::array<std::pair<std::string_view, NamedKey>, 28> kNamedKeys{{
    {"F1"sv, NamedKey::kF1},           {"F2"sv, NamedKey::kF2},
    {"F3"sv, NamedKey::kF3},           {"F4"sv, NamedKey::kF4},
    {"F5"sv, NamedKey::kF5},           {"F6"sv, NamedKey::kF6},
    {"F7"sv, NamedKey::kF7},           {"F8"sv, NamedKey::kF8},
    {"F9"sv, NamedKey::kF9},           {"F10"sv, NamedKey::kF10},
    {"F11"sv, NamedKey::kF11},         {"F12"sv, NamedKey::kF12},
    {"ArrowUp"sv, NamedKey::kUp},      {"ArrowDown"sv, NamedKey::kDown},
    {"ArrowLeft"sv, NamedKey::kLeft},  {"ArrowRight"sv, NamedKey::kRight},
    {"Home"sv, NamedKey::kHome},       {"End"sv, NamedKey::kEnd},
    {"PageUp"sv, NamedKey::kPageUp},   {"PageDown"sv, NamedKey::kPageDown},
    {"Insert"sv, NamedKey::kInsert},   {"Delete"sv, NamedKey::kDelete},
    {"Enter"sv, NamedKey::kEnter},     {"Backspace"sv, NamedKey::kBackspace},
    {"Tab"sv, NamedKey::kTab},         {"Escape"sv, NamedKey::kEscape},
    {"PrintScreen"sv, NamedKey::kPrintScreen}, {"Clear"sv, NamedKey::kKeypadCentre},
}};

std::optional<NamedKey> named_of(std::string_view name) {
  for (const auto& [text, key] : kNamedKeys) {
    if (text == name) return key;
  }
  return std::nullopt;
}

// Lone modifier and lock keys are not keys of their own: the program only sees the keys they
// change.
bool is_modifier_or_lock(std::string_view name) {
  return name == "Shift" || name == "Control" || name == "AltGraph" || name == "Meta" ||
         name == "OS" || name == "Super" || name == "Hyper" || name == "Fn" || name == "FnLock" ||
         name == "CapsLock" || name == "NumLock" || name == "ScrollLock" || name == "Symbol" ||
         name == "SymbolLock";
}

// Keys that only feed a composition: the character they help to make comes with a later key.
bool is_composing(std::string_view name) {
  return name == "Dead" || name == "Process" || name == "Compose" || name == "Unidentified";
}

// The digit of a numeric pad key, by position whatever Num Lock says; -1 for other keys.
int keypad_digit(std::string_view code) {
  if (code.size() == 7 && code.starts_with("Numpad") && code[6] >= '0' && code[6] <= '9') {
    return code[6] - '0';
  }
  return -1;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The character a key stands for when it is held with Ctrl or Alt: the layout's own character
// where that is printable ASCII, else the character of the key's position on a US keyboard (so
// that the combinations work on layouts of other scripts). 0 for a key without one.
char key_character(const DomKeyEvent& event) {
  if (event.character >= 32 && event.character <= 126) {
    return lower(static_cast<char>(event.character));
  }
  const std::string_view code = event.code;
  if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z') {
    return lower(code[3]);
  }
  if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9') {
    return code[5];
  }
  if (code == "Minus") return '-';
  if (code == "Equal") return '=';
  if (code == "Space") return ' ';
  return 0;
}

}  // namespace

bool BrowserKeyDecoder::key_down(const DomKeyEvent& event, std::vector<HostKey>& out) {
  if (event.meta) return false;
  const Modifiers held{.shift = event.shift, .ctrl = event.ctrl, .alt = event.alt};
  // A layout's third level (AltGr, which some systems report as Ctrl+Alt too) types text.
  const bool typing = event.alt_graph || (!event.ctrl && !event.alt);

  if (event.name == "Alt") {
    if (!event.repeat) {
      alt_entry_ = true;
      abandon_alt_code();
    }
    return true;
  }

  // Ctrl+ScrollLock stands in for Ctrl+Pause on keyboards without Pause; browsers report
  // Ctrl+Pause as the key "Cancel" on some systems.
  if (event.code == "Pause" || event.name == "Pause" || event.name == "Cancel" ||
      (event.code == "ScrollLock" && event.ctrl)) {
    if (event.ctrl || event.name == "Cancel") {
      out.push_back(HostKey::key(NamedKey::kCtrlBreak));
      abandon_alt_code();
      return true;
    }
    if (event.code == "ScrollLock") return false;
    out.push_back(HostKey::key(NamedKey::kOther, held));
    abandon_alt_code();
    return true;
  }
  if (is_modifier_or_lock(event.name)) return false;
  if (is_composing(event.name)) return false;

  const int digit = keypad_digit(event.code);
  if (event.alt && !event.ctrl && digit >= 0) {
    // A held digit does not repeat into the code.
    if (!event.repeat) {
      alt_code_ = static_cast<std::uint8_t>(alt_code_ * 10 + digit);
      ++alt_digits_;
    }
    return true;
  }
  abandon_alt_code();  // any other key abandons an Alt entry

  if (event.character == 0) {
    const std::optional<NamedKey> named = named_of(event.name);
    if (!named) {
      out.push_back(HostKey::key(NamedKey::kOther, held));
      return true;
    }
    // Ctrl+Enter is a line feed (code 10) and Ctrl+Backspace a delete character (code 127).
    if (event.ctrl && *named == NamedKey::kEnter) {
      out.push_back(HostKey::character(10, held));
    } else if (event.ctrl && *named == NamedKey::kBackspace) {
      out.push_back(HostKey::character(127, held));
    } else {
      out.push_back(HostKey::key(*named, held));
    }
    return true;
  }

  if (typing) {
    // A character the code page lacks is dropped, but it is still the program's key.
    if (const auto code = code_of(event.character)) out.push_back(HostKey::character(*code));
    return true;
  }
  const char c = key_character(event);
  if (c == 0) {
    out.push_back(HostKey::key(NamedKey::kOther, held));
    return true;
  }
  const auto code = static_cast<std::uint8_t>(c);
  if (event.ctrl) {
    const auto control = control_code_of(c);
    out.push_back(HostKey::character(control ? *control : code, held));
  } else {
    out.push_back(HostKey::character(code, kWithAlt));
  }
  return true;
}

void BrowserKeyDecoder::key_up(const DomKeyEvent& event, std::vector<HostKey>& out) {
  if (event.name != "Alt") return;
  if (alt_entry_ && alt_digits_ > 0 && alt_code_ != 0) out.push_back(HostKey::character(alt_code_));
  focus_lost();
}

void BrowserKeyDecoder::focus_lost() {
  alt_entry_ = false;
  abandon_alt_code();
}

void BrowserKeyDecoder::abandon_alt_code() {
  alt_digits_ = 0;
  alt_code_ = 0;
}

bool belongs_to_browser(const DomKeyEvent& event) {
  const std::string_view name = event.name;
  if (name == "F5" || name == "F11" || name == "F12") return true;
  if (event.alt && !event.ctrl && (name == "ArrowLeft" || name == "ArrowRight")) return true;
  if (event.ctrl && !event.alt) {
    const std::string_view code = event.code;
    if (code == "KeyR" || code == "KeyL" || code == "Equal" || code == "Minus" ||
        code == "Digit0" || code == "NumpadAdd" || code == "NumpadSubtract" ||
        code == "Numpad0") {
      return true;
    }
    if (event.character == '+' || event.character == '=' || event.character == '-') return true;
    if (event.shift && code == "KeyI") return true;
  }
  return false;
}

bool program_takes(const HostKey& key, KeyUse use) {
  if (!key.is_character && key.named == NamedKey::kTab) {
    return use == KeyUse::kNumberEntry && !key.shift;
  }
  switch (use) {
    case KeyUse::kKeyWait: return key_wait_code(key).has_value();
    case KeyUse::kNumberEntry: {
      const EditAction action = editor_key(key).action;
      return action != EditAction::kIgnore && action != EditAction::kNothing;
    }
    case KeyUse::kAnyKey: return true;
  }
  return true;
}

}  // namespace tankora
