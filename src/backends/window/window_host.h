#pragma once

#include <memory>
#include <string>

#include "platform/host.h"

namespace tankora {

// The outcome of trying the window: the host, or nothing with the reason in words for the
// notice on standard error. The reason is empty when the environment names no desktop at all,
// which is no failure: the terminal is then the display to use.
struct WindowAttempt {
  std::unique_ptr<Host> host;
  std::string why_not;
};

// The window backend when a desktop named by DISPLAY or WAYLAND_DISPLAY answers within a bounded
// time, SDL2 can be loaded and its driver for that desktop (x11 or wayland, nothing else)
// starts. SDL is loaded only then. The window itself opens in open_display(). The whole start,
// the checks, SDL's own connection and the first window, is bounded to about 2.5 s: a desktop
// that holds SDL longer, or makes it crash, has the program start again in the terminal
// (StartWatchdog), with the one line that says why.
WindowAttempt make_window_host();

}  // namespace tankora
