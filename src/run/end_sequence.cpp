#include "run/end_sequence.h"

#include <csignal>
#include <cstring>
#include <string>

#include "platform/host.h"
#include "run/run_state.h"
#include "core/messages.h"
#include "core/report_text.h"

namespace tankora {

Teletype::Teletype(Machine& machine) : machine_(machine) {}

void Teletype::write(std::string_view text) {
  Console& console = machine_.console;
  for (char c : text) {
    if (console.column() > Console::kColumns) {
      console.set_cursor(console.row(), 1);
      line_feed();
    }
    console.draw_cell(console.row(), console.column(), static_cast<std::uint8_t>(c));
    console.set_cursor(console.row(), console.column() + 1);
  }
}

void Teletype::carriage_return_line_feed() {
  machine_.console.set_cursor(machine_.console.row(), 1);
  line_feed();
}

void Teletype::line_feed() {
  Console& console = machine_.console;
  if (console.row() < Console::kRows) {
    console.set_cursor(console.row() + 1, console.column());
    return;
  }
  // The whole screen moves up one text row, row 25 included.
  Surface& surface = machine_.surface;
  std::memmove(surface.row_bytes(0), surface.row_bytes(8),
               static_cast<std::size_t>(Surface::kHeight - 8) * Surface::kRowBytes);
  std::memset(surface.row_bytes(Surface::kHeight - 8), 0, 8 * Surface::kRowBytes);
  surface.mark_changed();
}

namespace {

int exit_status(const EndReason& reason) {
  switch (reason.kind) {
    case EndReason::Kind::kNormal: return kExitNormal;
    case EndReason::Kind::kError: return kExitError;
    case EndReason::Kind::kBreak:
    case EndReason::Kind::kDisplayClosed: return kExitBreak;
  }
  return kExitError;
}

// The text that stays visible in the terminal once the display is given back.
std::string stderr_text(const EndReason& reason) {
  switch (reason.kind) {
    case EndReason::Kind::kError: return report_line(reason.code, reason.location) + "\n";
    case EndReason::Kind::kBreak: return std::string(message_text(message::kBreak)) + "\n";
    default: return {};
  }
}

}  // namespace

int run_end_sequence(Machine& machine, const EndReason& reason) {
  Host& host = machine.host;
  const bool on_screen = machine.surface.graphics_mode();
  const bool redirected = host.stdin_redirected() || host.stdout_redirected();

  // Open files were closed by their owners' destructors while the error unwound.
  if (on_screen && !redirected && reason.kind != EndReason::Kind::kNormal &&
      reason.kind != EndReason::Kind::kDisplayClosed) {
    Teletype tty(machine);
    tty.carriage_return_line_feed();
    tty.write(message_text(message::kHitAnyKey));
    host.pause_briefly();
    host.discard_keys();
    host.present(machine.surface);
    try {
      (void)host.next_key();
    } catch (const DisplayClosed&) {
      // The window went away during the wait: nothing left to show.
    }
    tty.carriage_return_line_feed();
  }

  if (on_screen) machine.surface.restore_start_up_mode();
  host.restore_display();

  const std::string text = stderr_text(reason);
  if (!text.empty()) host.write_stderr(text.c_str());
  return exit_status(reason);
}

}  // namespace tankora
