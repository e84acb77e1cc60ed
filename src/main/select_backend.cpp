#include "main/select_backend.h"

#include "backends/terminal/terminal_host.h"
#ifdef TANKORA_HAVE_WINDOW
#include "backends/window/window_host.h"
#endif
#include "main/unavailable_host.h"

namespace tankora {

std::unique_ptr<Host> select_backend(DisplayChoice display) {
  [[maybe_unused]] const bool window_allowed = display == DisplayChoice::kAuto || display == DisplayChoice::kWindow;
#ifdef TANKORA_HAVE_WINDOW
  if (window_allowed) {
    if (auto window = make_window_host()) return window;
  }
#endif
  if (display == DisplayChoice::kWindow) return std::make_unique<UnavailableHost>();
  const TerminalDisplay terminal_display =
      display == DisplayChoice::kCells ? TerminalDisplay::kCells : TerminalDisplay::kPictureWhereItCan;
  if (auto terminal = make_terminal_host(terminal_display)) return terminal;
  return std::make_unique<UnavailableHost>();
}

}  // namespace tankora
