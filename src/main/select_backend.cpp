#include "main/select_backend.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "backends/terminal/terminal_host.h"
#ifdef TANKORA_HAVE_WINDOW
#include "backends/window/window_host.h"
#endif
#include "main/unavailable_host.h"
#include "platform/shown_text.h"

namespace tankora {
namespace {

#ifndef TANKORA_HAVE_WINDOW
// A variable that is set but empty counts as not set.
bool named(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}
#endif

// Why the controlling terminal cannot be had, in the operating system's words.
std::string terminal_refusal() {
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::string("/dev/tty: ") + std::strerror(errno);
  const bool terminal = ::isatty(fd) != 0;
  const int error = errno;
  ::close(fd);
  return std::string("/dev/tty: ") + std::strerror(terminal ? ENOTTY : error);
}

}  // namespace

SelectedDisplay select_backend(DisplayChoice display, Process& process) {
  const bool window_allowed = display == DisplayChoice::kAuto || display == DisplayChoice::kWindow;
  std::string window_refusal;
  if (window_allowed) {
#ifdef TANKORA_HAVE_WINDOW
    WindowAttempt window = make_window_host();
    if (window.host) return {std::move(window.host), RedirectionRule::kFileOrPipe};
    window_refusal = std::move(window.why_not);
#else
    if (named("DISPLAY") || named("WAYLAND_DISPLAY") || display == DisplayChoice::kWindow) {
      window_refusal = "this build has no window display";
    }
#endif
  }
  if (display == DisplayChoice::kWindow) {
    // The window alone was asked for: no terminal stands in for it, and the one line says it
    // all.
    process.write_stderr("tankora: no window: " +
                         (window_refusal.empty() ? std::string("no desktop display is named")
                                                 : shown_text(window_refusal)) +
                         "\n");
    return {};
  }
  const TerminalDisplay terminal_display = display == DisplayChoice::kCells
                                               ? TerminalDisplay::kCells
                                               : TerminalDisplay::kPictureWhereItCan;
  // The refusal may hold a display's name from the environment, or a library's words about it.
  window_refusal = shown_text(window_refusal);
  TerminalAttempt terminal = make_terminal_host(terminal_display);
  if (terminal.host) {
    if (!window_refusal.empty()) {
      process.write_stderr("tankora: " + window_refusal + "; using the terminal\n");
    }
    return {std::move(terminal.host), RedirectionRule::kNotTheTerminal};
  }
  if (!terminal.unfit.empty()) {
    // The one line says it all; there is no run to report on.
    process.write_stderr("tankora: " + (window_refusal.empty() ? "" : window_refusal + "; ") +
                         terminal.unfit + "\n");
    return {};
  }
  if (display != DisplayChoice::kAuto) {
    // The terminal alone was asked for: the one line says it all.
    process.write_stderr("tankora: no terminal: " + terminal_refusal() + "\n");
    return {};
  }
  const std::string desktop =
      window_refusal.empty() ? std::string("no desktop display is named") : window_refusal;
  process.write_stderr("tankora: no display to run on: " + desktop + ", and no terminal (" +
                       terminal_refusal() + ")\n");
  return {std::make_unique<UnavailableHost>(), RedirectionRule::kFileOrPipe};
}

}  // namespace tankora
