#pragma once

#include <cstdint>
#include <optional>

#include "platform/host_key.h"

namespace tankora {

// What one entry of a terminal's sequence tables stands for: a named key, or a character (the
// keypad's digits and signs). Some sequences carry a modifier of their own (rxvt's shifted arrows,
// the shifted function keys sent as F13-F20); the modifier parameter of the sequence adds to it.
// An ignored entry is a key the program never sees (lock and modifier keys pressed alone).
struct TableKey {
  NamedKey named = NamedKey::kNone;
  std::uint8_t character = 0;  // when named is kNone
  bool shift = false;
  bool ctrl = false;
  bool ignored = false;
};

// CSI [1;m] final: xterm's cursor and editing keys, F1-F4, Shift+Tab, and rxvt's shifted arrows.
std::optional<TableKey> csi_final_key(char final_byte);
// SS3 final: application cursor and keypad modes, F1-F4, rxvt's Ctrl arrows.
std::optional<TableKey> ss3_final_key(char final_byte);
// CSI number [;m] ~ (and rxvt's $ ^ @ endings): the editing block and the function keys.
std::optional<TableKey> tilde_key(int number);
// CSI [ A to E: the linux console's F1-F5.
std::optional<TableKey> linux_console_key(char final_byte);
// The functional key codes of the kitty keyboard protocol (CSI code u), those a PC keyboard has.
std::optional<TableKey> kitty_functional_key(int code);

// The character Shift makes of an unshifted key on a US layout; the key itself when Shift changes
// nothing. Used only when a terminal reports Shift with the base key and no text.
char32_t us_shifted(char32_t base);

}  // namespace tankora
