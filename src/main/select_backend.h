#pragma once

#include <memory>

#include "platform/host.h"
#include "platform/process.h"

namespace tankora {

// The window when a desktop display answers and SDL2 can be loaded; otherwise the terminal;
// otherwise a host whose display set-up fails. A desktop that was named but could not be used,
// and a run with no display at all, are told in one line on standard error, before the display
// is taken over.
std::unique_ptr<Host> select_backend(Process& process);

}  // namespace tankora
