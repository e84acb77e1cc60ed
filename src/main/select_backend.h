#pragma once

#include <memory>

#include "main/display_option.h"
#include "platform/host.h"

namespace tankora {

// The window when a graphical display is reachable and the window backend is built in;
// otherwise the terminal; otherwise a host whose display set-up fails. `display` narrows the
// choice to the window alone or to the terminal alone (with or without its picture mode).
std::unique_ptr<Host> select_backend(DisplayChoice display = DisplayChoice::kAuto);

}  // namespace tankora
