#pragma once

#include <cstdint>
#include <optional>

namespace tankora {

// Keys that have no character of their own. Ctrl-Break is a key of its own.
enum class NamedKey : std::uint8_t {
  kNone,
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kUp, kDown, kLeft, kRight, kHome, kEnd, kPageUp, kPageDown, kInsert, kDelete,
  kTab, kEnter, kBackspace, kEscape,
  kCtrlBreak,
  kPrintScreen,
  kKeypadCentre,  // the centre key of the numeric pad with Num Lock off
  kOther,         // any other key without a character (Menu, media keys, a lone modifier...)
};

// The modifier keys held with a key. Combine the constants below with |, or name the flags:
// Modifiers{.ctrl = true, .alt = held_alt}.
struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  friend constexpr Modifiers operator|(Modifiers a, Modifiers b) {
    return Modifiers{a.shift || b.shift, a.ctrl || b.ctrl, a.alt || b.alt};
  }
  friend constexpr bool operator==(const Modifiers&, const Modifiers&) = default;
};
inline constexpr Modifiers kWithShift{.shift = true};
inline constexpr Modifiers kWithCtrl{.ctrl = true};
inline constexpr Modifiers kWithAlt{.alt = true};

// One key as the backends deliver it: a character code 0-255 (code page 437), or a named key,
// with the modifiers held. Conventions shared by every backend:
//  - Ctrl with a letter arrives as its control code 1-26 (ctrl set); Ctrl+2 / Ctrl+@ as code 0.
//  - Alt with a letter, digit, "-" or "=" arrives as that character with alt set (letters in
//    lower case: Alt+letter is case-blind).
//  - Enter, Backspace, Tab and Esc arrive as named keys; Ctrl-J (line feed) as code 10.
//  - A code entered with Alt and the numeric pad arrives as a plain character.
struct HostKey {
  bool is_character = false;
  std::uint8_t code = 0;
  NamedKey named = NamedKey::kNone;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;

  // A character key; Shift is already in the character, so only Ctrl and Alt are kept.
  static constexpr HostKey character(std::uint8_t c, Modifiers held = {}) {
    HostKey k;
    k.is_character = true;
    k.code = c;
    k.ctrl = held.ctrl;
    k.alt = held.alt;
    return k;
  }
  static constexpr HostKey key(NamedKey n, Modifiers held = {}) {
    HostKey k;
    k.named = n;
    k.shift = held.shift;
    k.ctrl = held.ctrl;
    k.alt = held.alt;
    return k;
  }
  friend constexpr bool operator==(const HostKey&, const HostKey&) = default;
};

// The control code Ctrl gives with a printable key on a PC keyboard, for keys reported as the
// plain character with Ctrl held: letters (either case) 1-26, Ctrl+2 and Ctrl+@ 0,
// Ctrl+[ \ ] 27-29, Ctrl+6 or ^ 30, Ctrl+- or _ 31. Other keys have none.
constexpr std::optional<std::uint8_t> control_code_of(int c) {
  if (c >= 'a' && c <= 'z') return static_cast<std::uint8_t>(c - 'a' + 1);
  if (c >= 'A' && c <= 'Z') return static_cast<std::uint8_t>(c - 'A' + 1);
  switch (c) {
    case '2': case '@': return 0;
    case '[': return 27;
    case '\\': return 28;
    case ']': return 29;
    case '6': case '^': return 30;
    case '-': case '_': return 31;
    default: return std::nullopt;
  }
}

// Alt with a letter, a digit, "-" or "=" is a key of its own on a PC keyboard.
constexpr bool has_alt_form(std::uint8_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '=';
}

}  // namespace tankora
