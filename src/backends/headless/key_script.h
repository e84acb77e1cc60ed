#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/host_key.h"

namespace tankora {

// Keys written as words, for scripts that drive the program from outside (the render tool, the
// end-to-end tests): "text:300" types characters; "enter", "esc", "tab", "backspace", "f1".."f12",
// "up", "down", "left", "right", "home", "end", "pgup", "pgdn", "ins", "del", "ctrlbreak",
// "code:NNN"; "shift+", "ctrl+" and "alt+" in front (alt+x, ctrl+c, ctrl+left). Nothing for a
// word that is not a key.
std::optional<std::vector<HostKey>> parse_key_token(std::string_view token);

}  // namespace tankora
