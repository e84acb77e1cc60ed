#pragma once

#include <cstdint>
#include <optional>

#include "platform/host_key.h"

namespace tankora {

// The code the key wait delivers for a key: the character typed, the control code of Enter,
// Backspace, Tab, Esc and Ctrl with a letter, or 0 for the listed keys without a character
// (function keys, the cursor and page keys, Alt with a letter or digit, Ctrl-Break, ...). Any
// other key without a character, Alt+Enter or Ctrl+Up for instance, gives nothing: the key wait
// drops it and goes on waiting. Of the typed codes, 224, 240 and 253 give nothing as well: the
// enhanced keyboard uses them to announce its own keys.
std::optional<std::uint8_t> key_wait_code(const HostKey& key);

}  // namespace tankora
