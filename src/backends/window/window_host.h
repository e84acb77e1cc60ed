#pragma once

#include <memory>

#include "platform/host.h"

namespace tankora {

// The window backend: nullptr unless a graphical display is named (DISPLAY or WAYLAND_DISPLAY)
// and SDL's video subsystem starts. The window itself opens in open_display().
std::unique_ptr<Host> make_window_host();

}  // namespace tankora
