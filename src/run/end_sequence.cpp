#include "run/end_sequence.h"

#include <csignal>
#include <exception>
#include <cstring>
#include <new>
#include <string>

#include "core/messages.h"
#include "core/report_text.h"
#include "platform/host.h"
#include "platform/process.h"
#include "platform/shown_text.h"
#include "run/run_state.h"

namespace tankora {

Teletype::Teletype(RunState& state) : state_(state) {}

void Teletype::write(std::string_view text) {
  Console& console = state_.console;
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
  state_.console.set_cursor(state_.console.row(), 1);
  line_feed();
}

void Teletype::line_feed() {
  Console& console = state_.console;
  if (console.row() < Console::kRows) {
    console.set_cursor(console.row() + 1, console.column());
    return;
  }
  // The whole screen moves up one text row, row 25 included.
  Surface& surface = state_.surface;
  std::memmove(surface.row_bytes(0), surface.row_bytes(8),
               static_cast<std::size_t>(Surface::kHeight - 8) * Surface::kRowBytes);
  std::memset(surface.row_bytes(Surface::kHeight - 8), 0, 8 * Surface::kRowBytes);
  surface.mark_changed();
}

namespace {

// strerror_r comes in two forms: the GNU C library's returns the text, the POSIX one (other C
// libraries, the browser build's among them) fills the buffer and returns 0.
[[maybe_unused]] const char* words_of(const char* text, const char*) { return text; }
[[maybe_unused]] const char* words_of(int result, const char* buffer) {
  return result == 0 ? buffer : "Unknown error";
}

// The message catalogue's texts depend on no locale; the system's words are taken as the C
// library gives them.
std::string system_words(int os_error) {
  char buffer[256] = "";
  return words_of(::strerror_r(os_error, buffer, sizeof buffer), buffer);
}

int exit_status(const RunEnd& end) {
  switch (end.kind()) {
    case EndKind::kNormal: return kExitNormal;
    case EndKind::kError: return kExitError;
    case EndKind::kBreak:
    case EndKind::kUnseenBreak:
    case EndKind::kDisplayClosed: return kExitBreak;
  }
  return kExitError;
}

std::string error_report(const RunEnd& end) {
  return report_line(end.code(), end.location().value_or(kStartUpLocation));
}

// The text that stays visible in the terminal once the display is given back: the report
// line, followed by the operating system's account of an error where there is one.
std::string stderr_text(const RunEnd& end) {
  switch (end.kind()) {
    case EndKind::kError: {
      std::string text = error_report(end) + "\n";
      if (end.cause()) text += cause_line(*end.cause());
      return text;
    }
    case EndKind::kBreak:
    case EndKind::kUnseenBreak: return std::string(message_text(message::kBreak)) + "\n";
    default: return {};
  }
}

// The report on the screen: "*Break*" at the cursor, with no line break before it; an error's
// report line between two line breaks.
void show_report(RunState& state, const RunEnd& end) {
  Teletype tty(state);
  if (end.kind() == EndKind::kBreak) {
    tty.write(message_text(message::kBreak));
  } else if (end.is_error()) {
    tty.carriage_return_line_feed();
    tty.write(error_report(end));
    tty.carriage_return_line_feed();
  }
}

// Only an error or a break waits for a key: a closed display has nobody left to press one, and
// a key script that ran out has none.
bool waits_for_key(EndKind kind) { return kind == EndKind::kError || kind == EndKind::kBreak; }

}  // namespace

std::string cause_line(const OsCause& cause) {
  std::string line = "tankora: " + shown_text(cause.path) + ": ";
  if (!cause.note.empty()) {
    line += cause.note + " (" + system_words(cause.os_error) + ")";
  } else {
    line += system_words(cause.os_error);
  }
  return line + "\n";
}

int run_end_sequence(RunState& state, const RunEnd& end) {
  Host& host = state.host;
  Process& process = state.process;
  const bool on_screen = state.surface.graphics_mode();
  const bool redirected = process.stdin_redirected() || process.stdout_redirected();

  const int status = exit_status(end);
  std::exception_ptr interrupted;

  // Open files were closed by their owners' destructors while the end unwound.
  try {
    if (end.kind() == EndKind::kBreak || end.kind() == EndKind::kUnseenBreak) host.discard_keys();
    if (on_screen) show_report(state, end);
    if (on_screen && !redirected && waits_for_key(end.kind())) {
      Teletype tty(state);
      tty.carriage_return_line_feed();
      tty.write(message_text(message::kHitAnyKey));
      process.pause_briefly();
      host.discard_keys();
      host.keys_for(KeyUse::kAnyKey);
      host.present(state.surface);
      try {
        (void)host.next_key();
      } catch (const RunEnd&) {
        // The display went away during the wait: nothing left to show.
      } catch (const std::bad_alloc&) {
        // No room to go on waiting: the end goes on without the key.
      } catch (...) {
        // Anything else the wait throws goes on once the display is given back and the report
        // is on standard error, so that the end is whole whatever interrupted the wait.
        interrupted = std::current_exception();
      }
      tty.carriage_return_line_feed();
    }
  } catch (const std::bad_alloc&) {
    // No room left to show the report or to wait for the key: the display is given back all
    // the same, and standard error has the report.
  }

  // Neither allocates: the display's start-up state was recorded when it was opened.
  if (on_screen) state.surface.restore_start_up_mode();
  host.restore_display();

  try {
    process.write_stderr(stderr_text(end));
  } catch (const std::bad_alloc&) {
    // The message alone, from the catalogue as it stands.
    if (end.is_error()) {
      process.write_stderr(message_text(end.code()));
      process.write_stderr("\n");
    }
  }
  if (interrupted) std::rethrow_exception(interrupted);
  return status;
}

}  // namespace tankora
