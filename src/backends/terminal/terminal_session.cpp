#include "backends/terminal/terminal_session.h"

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <unistd.h>

namespace tankora {
namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGINT};
constexpr int kSessionSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGTSTP, SIGCONT, SIGWINCH};
constexpr int kSignalCount = sizeof(kSessionSignals) / sizeof(kSessionSignals[0]);

// Everything a handler touches. Handlers read only the modes and the pipe, and write only the
// flags, so no lock is needed: the fields are set before `active` becomes 1.
struct SessionState {
  const TtyModes* modes = nullptr;
  volatile sig_atomic_t active = 0;      // the terminal is in the program's modes
  volatile sig_atomic_t suspended = 0;   // given back for a stop, to be entered again
  volatile sig_atomic_t redraw = 0;
  int wake_read = -1;
  int wake_write = -1;
  struct sigaction previous[kSignalCount] = {};
  bool installed = false;
  bool safety_net = false;
  std::terminate_handler previous_terminate = nullptr;
};

SessionState session;

void leave_now() {
  if (session.active && session.modes != nullptr) {
    session.active = 0;
    session.modes->leave();
  }
}

void request_redraw() {
  session.redraw = 1;
  if (session.wake_write >= 0) {
    const char byte = 'r';
    [[maybe_unused]] const ssize_t n = ::write(session.wake_write, &byte, 1);
  }
}

bool in_foreground() {
  return ::tcgetpgrp(session.modes->fd()) == ::getpgrp();
}

void set_handler(int signal_number, void (*handler)(int), bool hold_session_signals) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  if (hold_session_signals) {
    for (int s : kSessionSignals) sigaddset(&action.sa_mask, s);
  }
  action.sa_flags = SA_RESTART;
  ::sigaction(signal_number, &action, nullptr);
}

void on_ending_signal(int signal_number) {
  leave_now();
  set_handler(signal_number, SIG_DFL, false);
  // Pending until this handler returns; then the default action ends the process.
  ::raise(signal_number);
}

void on_stop_signal(int) {
  const int saved_errno = errno;
  if (session.active) {
    session.modes->leave();
    session.suspended = 1;
  }
  set_handler(SIGTSTP, SIG_DFL, false);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  ::raise(SIGTSTP);  // the process stops here until it is continued
  set_handler(SIGTSTP, on_stop_signal, false);
  // A stop that never happened (an orphaned process group discards it) still needs the
  // terminal back.
  if (session.active && session.suspended) {
    session.suspended = 0;
    session.modes->enter();
    request_redraw();
  }
  errno = saved_errno;
}

void on_continue_signal(int) {
  const int saved_errno = errno;
  // In the background the terminal is left alone until the process is brought back (which
  // sends SIGCONT again).
  if (session.active && in_foreground()) {
    session.suspended = 0;
    session.modes->enter();
  }
  request_redraw();
  errno = saved_errno;
}

void on_resize_signal(int) {
  const int saved_errno = errno;
  request_redraw();
  errno = saved_errno;
}

void leave_at_exit() { leave_now(); }

[[noreturn]] void leave_at_terminate() {
  leave_now();
  if (session.previous_terminate != nullptr) session.previous_terminate();
  std::abort();
}

void install_safety_net() {
  if (session.safety_net) return;
  session.safety_net = true;
  std::atexit(leave_at_exit);
  session.previous_terminate = std::set_terminate(leave_at_terminate);
}

}  // namespace

bool begin_terminal_session(const TtyModes& modes) {
  if (session.installed) return session.modes == &modes;
  int pipe_ends[2];
  if (::pipe2(pipe_ends, O_CLOEXEC | O_NONBLOCK) != 0) return false;

  install_safety_net();
  session.modes = &modes;
  session.wake_read = pipe_ends[0];
  session.wake_write = pipe_ends[1];
  session.redraw = 0;
  session.suspended = 0;

  SessionSignalBlock hold;
  for (int i = 0; i < kSignalCount; ++i) {
    ::sigaction(kSessionSignals[i], nullptr, &session.previous[i]);
  }
  for (int s : kEndingSignals) set_handler(s, on_ending_signal, true);
  set_handler(SIGTSTP, on_stop_signal, false);
  set_handler(SIGCONT, on_continue_signal, false);
  set_handler(SIGWINCH, on_resize_signal, false);
  session.installed = true;

  if (!modes.enter()) {
    end_terminal_session();
    return false;
  }
  session.active = 1;
  return true;
}

void end_terminal_session() {
  if (!session.installed) return;
  SessionSignalBlock hold;
  leave_now();
  for (int i = 0; i < kSignalCount; ++i) {
    ::sigaction(kSessionSignals[i], &session.previous[i], nullptr);
  }
  ::close(session.wake_read);
  ::close(session.wake_write);
  session.wake_read = session.wake_write = -1;
  session.installed = false;
  session.suspended = 0;
  session.redraw = 0;
  session.modes = nullptr;
}

int terminal_wakeup_fd() { return session.wake_read; }

bool take_redraw_request() {
  if (session.wake_read >= 0) {
    char buffer[64];
    while (::read(session.wake_read, buffer, sizeof buffer) > 0) {
    }
  }
  if (!session.redraw) return false;
  session.redraw = 0;
  return true;
}

SessionSignalBlock::SessionSignalBlock() {
  sigset_t block;
  sigemptyset(&block);
  for (int s : kSessionSignals) sigaddset(&block, s);
  ::sigprocmask(SIG_BLOCK, &block, &previous_);
}

SessionSignalBlock::~SessionSignalBlock() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace tankora
