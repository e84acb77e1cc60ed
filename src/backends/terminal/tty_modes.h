#pragma once

#include <termios.h>

#include <optional>
#include <string_view>

namespace tankora {

// The terminal's settings at start-up and the program's raw mode, with the bytes that enter and
// leave the program's screen. Captured once, before anything is changed; enter() and leave() use
// only async-signal-safe calls, so signal handlers may call them.
class TtyModes {
 public:
  // Alternate screen, hidden cursor, no automatic wrap (writing the last column must not scroll),
  // bracketed paste, and the kitty keyboard protocol's disambiguation, which reports Esc without
  // a timeout and Ctrl+Pause at all. Terminals that lack a mode ignore its sequence.
  static constexpr std::string_view kEnterBytes =
      "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[?2004h\x1b[>1u\x1b[m\x1b[2J";
  // Undoes every mode of kEnterBytes, the alternate screen last so the main screen comes back
  // with the cursor where it was.
  static constexpr std::string_view kLeaveBytes =
      "\x1b[m\x1b[<u\x1b[?2004l\x1b[?7h\x1b[?25h\x1b[?1049l";

  // Nothing when fd is not a terminal.
  static std::optional<TtyModes> capture(int fd);

  // Raw mode: no line editing, echo or signal keys (Ctrl-C, Ctrl-Z and Ctrl-S arrive as keys),
  // no translation of CR, reads return as soon as one byte is there. False when the terminal
  // refused the settings.
  bool enter() const;
  // Back to the settings of start-up, exactly.
  void leave() const;

  int fd() const { return fd_; }
  const termios& saved() const { return saved_; }
  const termios& raw() const { return raw_; }

 private:
  TtyModes(int fd, const termios& saved);

  int fd_;
  termios saved_;
  termios raw_;
};

// Writes all of the bytes, going on after partial writes and interrupted calls; gives up on any
// other error (a terminal that hung up). Async-signal-safe.
void write_fully(int fd, std::string_view bytes);

}  // namespace tankora
