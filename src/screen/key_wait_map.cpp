#include "screen/key_wait_map.h"

namespace tankora {
namespace {

constexpr std::uint8_t kNoCharacter = 0;



std::optional<std::uint8_t> character_code(const HostKey& key) {
  if (key.alt) {
    // Alt with a letter, a digit, "-" or "=" is an extended key of its own; Alt with anything
    // else, Ctrl+Alt combinations included, produces nothing.
    if (key.ctrl) return std::nullopt;
    if (has_alt_form(key.code)) return kNoCharacter;
    return std::nullopt;
  }
  if (key.ctrl && key.code == 127) return 127;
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
