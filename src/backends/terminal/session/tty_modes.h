#pragma once

#include <termios.h>

#include <optional>
#include <string>
#include <string_view>

namespace tankora {

// The terminal's settings at start-up and the program's raw mode, with the bytes that enter and
// leave the program's screen. Captured once, before anything is changed; enter() and leave() use
// only async-signal-safe calls, so signal handlers may call them.
class TtyModes {
 public:
  // The bytes of an ANSI terminal (TerminalControls::ansi_forms()): alternate screen, hidden
  // cursor, no automatic wrap, bracketed paste, and the kitty keyboard protocol's disambiguation,
  // which reports Esc without a timeout and Ctrl+Pause at all; and the bytes that undo them.
  static constexpr std::string_view kEnterBytes =
      "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[?2004h\x1b[>1u\x1b[m\x1b[2J";
  // The screen is cleared before the alternate screen is left: where the terminal ignores the
  // alternate screen (GNU screen's default), nothing of the program's stays, and the cursor waits
  // at the start of an empty line for the prompt and any report.
  static constexpr std::string_view kLeaveBytes =
      "\x1b[m\x1b[<u\x1b[?2004l\x1b[?7h\x1b[?25h\x1b[H\x1b[2J\x1b[?1049l";

  // Nothing when fd is not a terminal. The enter and leave bytes are the terminal's own (its
  // TerminalControls); they are kept, never changed, so that a handler may write them.
  static std::optional<TtyModes> capture(int fd, std::string_view enter_bytes = kEnterBytes,
                                         std::string_view leave_bytes = kLeaveBytes);

  // Raw mode: no line editing, echo or signal keys (Ctrl-C, Ctrl-Z and Ctrl-S arrive as keys),
  // no translation of CR, reads return as soon as one byte is there. False when the terminal
  // refused the settings.
  bool enter() const;
  // Back to the settings of start-up, exactly. The leave bytes go out at once where there is
  // room for them. A terminal that is not reading has what is queued for it discarded first,
  // and CAN ends a sequence or image it got only the first part of; the leave bytes are then
  // given at most `patience_ms`. The settings are restored whether or not they went out, without
  // waiting for the output to drain: a terminal that stopped reading cannot hold the process.
  // False when the leave bytes could not all be written.
  bool leave(int patience_ms = kLeavePatienceMs) const;
  // How long the leave bytes may take at an ordinary end, and when a signal ends the run.
  static constexpr int kLeavePatienceMs = 5000;
  static constexpr int kSignalLeavePatienceMs = 300;

  int fd() const { return fd_; }
  const termios& saved() const { return saved_; }
  const termios& raw() const { return raw_; }

 private:
  TtyModes(int fd, const termios& saved, std::string_view enter_bytes,
           std::string_view leave_bytes);

  int fd_;
  termios saved_;
  termios raw_;
  std::string enter_bytes_;
  std::string leave_bytes_;
  std::string cancel_and_leave_bytes_;  // CAN, then the leave bytes
};

// Writes all of the bytes, going on after partial writes and interrupted calls; gives up on any
// other error (a terminal that hung up). Async-signal-safe.
void write_fully(int fd, std::string_view bytes);

// Writes as much of the bytes as the terminal takes within `patience_ms`, without blocking past
// it (the descriptor is made non-blocking meanwhile); true when all went out. Async-signal-safe.
bool write_within(int fd, std::string_view bytes, int patience_ms);

}  // namespace tankora
