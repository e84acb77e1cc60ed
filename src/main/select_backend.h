#pragma once

#include <memory>

#include "main/display_option.h"
#include "platform/host.h"
#include "platform/process.h"

namespace tankora {

// The display chosen, and the rule of what counts as a redirected standard stream with it
// (RedirectionRule, platform/process.h); with no display at all, the window's.
struct SelectedDisplay {
  std::unique_ptr<Host> host;
  RedirectionRule redirection = RedirectionRule::kFileOrPipe;
};

// The window when a desktop display answers and SDL2 can be loaded; otherwise the terminal (with
// or without its picture mode); otherwise a host whose display set-up fails. `display` narrows
// the choice to the window alone or to the terminal alone. A desktop that was named but could not
// be used, and a run with no display at all, are told in one line on standard error, before the
// display is taken over. No host when the terminal cannot show the screen (TERM=dumb, no cursor
// addressing), or when the display asked for by name (the window, or the terminal) cannot be
// had: that, too, has been told in one line, and the program ends with status 1 without a
// report of its own.
SelectedDisplay select_backend(DisplayChoice display, Process& process);

}  // namespace tankora
