#pragma once

#include <memory>

#include "platform/host.h"

namespace tankora {

// The window when a graphical display is reachable and the window backend is built in;
// otherwise the terminal; otherwise a host whose display set-up fails.
std::unique_ptr<Host> select_backend();

}  // namespace tankora
