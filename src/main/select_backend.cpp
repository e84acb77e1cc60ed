#include "main/select_backend.h"

#include "backends/terminal/terminal_host.h"
#ifdef TANKORA_HAVE_WINDOW
#include "backends/window/window_host.h"
#endif
#include "main/unavailable_host.h"

namespace tankora {

std::unique_ptr<Host> select_backend() {
#ifdef TANKORA_HAVE_WINDOW
  if (auto window = make_window_host()) return window;
#endif
  if (auto terminal = make_terminal_host()) return terminal;
  return std::make_unique<UnavailableHost>();
}

}  // namespace tankora
