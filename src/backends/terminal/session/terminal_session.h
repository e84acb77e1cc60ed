#pragma once

#include <signal.h>

#include <string_view>

#include "backends/terminal/session/tty_modes.h"

namespace tankora {

// The terminal display as the whole process sees it. Signals reach the process, not an object,
// so the handlers find the modes to restore here; this is the one piece of process-wide state of
// the terminal backend, and at most one session is open at a time.
//
// While a session is open:
//  - every signal whose default action ends the process (SIGTERM, SIGHUP, SIGINT, SIGQUIT,
//    SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPIPE, SIGIO, SIGPWR,
//    SIGSTKFLT and the real-time signals) gives the terminal back and then ends the process by
//    that signal's default action; one that the process was started with ignored stays ignored
//    (nohup), SIGINT aside, which start-up itself ignores;
//  - the crash signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT) do the same
//    with async-signal-safe calls only, on a stack of their own so that a stack overflow is
//    caught too, and re-raise;
//  - SIGTSTP gives the terminal back and stops; a continue re-enters raw mode and asks for a
//    redraw only when the process is in the terminal's foreground again: continued in the
//    background it leaves the terminal to the foreground job and writes nothing;
//  - SIGWINCH asks for a redraw;
//  - exit() and std::terminate give the terminal back as well.

// Installs the handlers and enters raw mode and the program's screen. False, with nothing
// changed, when the terminal refuses raw mode or the wake-up pipe cannot be made; errno then
// tells why. `modes` must stay alive until end_terminal_session().
bool begin_terminal_session(const TtyModes& modes);
// Gives the terminal back and restores the handlers that were there before. Safe to repeat.
void end_terminal_session();

// Readable while a redraw request is pending, for the key wait's poll; -1 with no session.
int terminal_wakeup_fd();
// True once after each batch of redraw requests (resize, return from a stop); empties the pipe
// then. Without a request it makes no system call, so the key wait may ask after every read.
bool take_redraw_request();
// Empties the pipe of terminal_wakeup_fd(), for a wait that found it readable: a byte whose
// request was already taken must not keep waking the wait.
void drain_terminal_wakeup();
// True while the terminal is in the program's modes: not before the session, not while the
// process is stopped or was continued in the background. Nothing may be written to the terminal
// otherwise.
bool terminal_session_shown();
// While the session is not shown: takes the terminal back when the process has become its
// foreground job without a continue signal (a job that `bg` continued and `fg` then brought back
// gets none), and tells whether it did.
bool resume_if_in_foreground();

// Writes bytes to the terminal for the program's screen: nothing while the session is not shown.
// The session's signals are held while the bytes go out, so that no handler's bytes land in the
// middle of an escape sequence, but let through while the terminal has no room for more: a
// terminal that stopped reading cannot make the process deaf to SIGTERM, SIGHUP or SIGINT. A
// signal that ends the run meanwhile cuts the frame off (CAN ends its escape sequence) and gives
// the terminal back as far as it takes it. A stop meanwhile drops the rest of the frame, which
// the return redraws anyway.
void write_to_session(int fd, std::string_view bytes);

// Holds the session's signals back while it lives, so that no handler's bytes land in the middle
// of a frame's escape sequences.
class SessionSignalBlock {
 public:
  SessionSignalBlock();
  ~SessionSignalBlock();
  SessionSignalBlock(const SessionSignalBlock&) = delete;
  SessionSignalBlock& operator=(const SessionSignalBlock&) = delete;
  // The signal mask from before the block.
  const sigset_t& previous() const { return previous_; }

 private:
  sigset_t previous_;
};

}  // namespace tankora
