#include "screen/key_wait_map.h"

namespace tankora {
namespace {

constexpr std::uint8_t kNoCharacter = 0;

bool is_letter(std::uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(std::uint8_t c) { return c >= '0' && c <= '9'; }

// The control code of Ctrl with a printable character, for backends that report the plain
// character with Ctrl held: Ctrl+letter, Ctrl+2 or @ (0), Ctrl+[ \ ] (27-29), Ctrl+6 or ^ (30),
// Ctrl+- or _ (31), Ctrl+Backspace's 127. Other printable keys give no code with Ctrl.
std::optional<std::uint8_t> control_code_of(std::uint8_t c) {
  if (is_letter(c)) return static_cast<std::uint8_t>(c & 0x1F);
  switch (c) {
    case '2': case '@': return 0;
    case '[': return 27;
    case '\\': return 28;
    case ']': return 29;
    case '6': case '^': return 30;
    case '-': case '_': return 31;
    case 127: return 127;
    default: return std::nullopt;
  }
}

std::optional<std::uint8_t> character_code(const HostKey& key) {
  if (key.alt) {
    // Alt with a letter, a digit, "-" or "=" is an extended key of its own; Alt with anything
    // else, Ctrl+Alt combinations included, produces nothing.
    if (key.ctrl) return std::nullopt;
    const bool listed =
        is_letter(key.code) || is_digit(key.code) || key.code == '-' || key.code == '=';
    if (listed) return kNoCharacter;
    return std::nullopt;
  }
  if (key.ctrl && key.code >= 32) return control_code_of(key.code);
  switch (key.code) {
    case 224:
    case 240:
    case 253: return std::nullopt;
    default: return key.code;
  }
}

bool is_function_key(NamedKey named) { return named >= NamedKey::kF1 && named <= NamedKey::kF12; }

std::optional<std::uint8_t> named_with_ctrl(NamedKey named) {
  switch (named) {
    case NamedKey::kLeft:
    case NamedKey::kRight:
    case NamedKey::kHome:
    case NamedKey::kEnd:
    case NamedKey::kPageUp:
    case NamedKey::kPageDown:
    case NamedKey::kPrintScreen: return kNoCharacter;
    // These two produce characters with Ctrl on the keyboard the program was made for.
    case NamedKey::kEnter: return 10;
    case NamedKey::kBackspace: return 127;
    default: return std::nullopt;
  }
}

std::optional<std::uint8_t> named_plain(const HostKey& key) {
  switch (key.named) {
    case NamedKey::kEnter: return 13;
    case NamedKey::kBackspace: return 8;
    case NamedKey::kTab: return key.shift ? kNoCharacter : std::uint8_t{9};
    case NamedKey::kEscape: return 27;
    case NamedKey::kUp:
    case NamedKey::kDown:
    case NamedKey::kLeft:
    case NamedKey::kRight:
    case NamedKey::kHome:
    case NamedKey::kEnd:
    case NamedKey::kPageUp:
    case NamedKey::kPageDown:
    case NamedKey::kInsert:
    case NamedKey::kDelete: return kNoCharacter;
    // Print Screen alone is taken by the system, the keypad centre with Num Lock off has no
    // code, and the rest never reach a program.
    default: return std::nullopt;
  }
}

}  // namespace

std::optional<std::uint8_t> key_wait_code(const HostKey& key) {
  if (key.is_character) return character_code(key);
  if (key.named == NamedKey::kCtrlBreak) return kNoCharacter;
  if (is_function_key(key.named)) return kNoCharacter;
  // Alt with a key that has no character produces nothing (Alt+Enter, Alt with an arrow, ...).
  if (key.alt) return std::nullopt;
  if (key.ctrl) return named_with_ctrl(key.named);
  return named_plain(key);
}

}  // namespace tankora
