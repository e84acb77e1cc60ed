#include "backends/terminal/session/terminal_session.h"

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace tankora {
namespace {

// Signals whose default action ends the process, besides the crash signals below. SIGINT is
// among them although start-up ignores it: raw mode keeps Ctrl-C a key, and a SIGINT sent from
// outside still ends the run.
constexpr int kEndingSignals[] = {SIGTERM,   SIGHUP,  SIGINT,  SIGQUIT, SIGUSR1, SIGUSR2,
                                  SIGALRM,   SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPIPE,
                                  SIGIO,     SIGPWR,  SIGSTKFLT};
// Signals of a fault in the program itself (or sent as if): handled on the alternate stack.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT};
constexpr int kControlSignals[] = {SIGTSTP, SIGCONT, SIGWINCH};

// Room for every signal number, the real-time ones included.
constexpr int kSignalLimit = 65;

// Everything a handler touches. Handlers read only the modes and the pipe, and write only the
// flags, so no lock is needed: the fields are set before `wanted` becomes 1.
struct SessionState {
  const TtyModes* modes = nullptr;
  volatile sig_atomic_t wanted = 0;    // the session is open: the program's modes are wanted
  volatile sig_atomic_t in_modes = 0;  // the terminal is in the program's modes now
  volatile sig_atomic_t redraw = 0;
  volatile sig_atomic_t mid_frame = 0;  // a frame's bytes are going out
  int wake_read = -1;
  int wake_write = -1;
  struct sigaction previous[kSignalLimit] = {};
  bool handled[kSignalLimit] = {};
  bool installed = false;
  bool safety_net = false;
  std::terminate_handler previous_terminate = nullptr;
};

SessionState session;

// The crash handlers' own stack: a stack overflow leaves none to run on.
alignas(16) char crash_stack[64 * 1024];

// Said on standard error when the terminal took not even the leave bytes: it is left in the
// program's modes, and the user needs to know why it looks wrong.
constexpr std::string_view kNotGivenBack =
    "tankora: the terminal is not reading: its screen and modes could not be given back (the "
    "command reset restores them)\n";

void leave_modes(int patience_ms) {
  session.in_modes = 0;
  if (!session.modes->leave(patience_ms)) {
    write_within(STDERR_FILENO, kNotGivenBack, TtyModes::kSignalLeavePatienceMs);
  }
}

void leave_now(int patience_ms = TtyModes::kLeavePatienceMs) {
  if (session.in_modes && session.modes != nullptr) leave_modes(patience_ms);
}

// CAN ends an escape sequence that a signal cut short, so that the bytes after it are read as
// they are meant.
constexpr std::string_view kCancel = "\x18";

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

// Back in the program's modes after a stop, when the terminal is the process's again.
void come_back_if_in_foreground() {
  if (session.wanted && !session.in_modes && in_foreground()) {
    session.in_modes = 1;
    session.modes->enter();
    request_redraw();
  }
}

void set_handler(int signal_number, void (*handler)(int), const sigset_t& mask, int flags) {
  struct sigaction action = {};
  action.sa_handler = handler;
  action.sa_mask = mask;
  action.sa_flags = flags;
  ::sigaction(signal_number, &action, nullptr);
}

void set_default(int signal_number) {
  sigset_t none;
  sigemptyset(&none);
  set_handler(signal_number, SIG_DFL, none, 0);
}

// A handler gives the terminal back: a frame cut off first has its escape sequence ended, and a
// terminal that stopped reading delays the handler only a little.
void leave_from_handler() {
  // Only where there is room: a terminal that is not reading gets a CAN with the leave bytes.
  if (session.mid_frame && session.in_modes && session.modes != nullptr) {
    write_within(session.modes->fd(), kCancel, 0);
  }
  leave_now(TtyModes::kSignalLeavePatienceMs);
}

void on_ending_signal(int signal_number) {
  leave_from_handler();
  set_default(signal_number);
  // Pending until this handler returns; then the default action ends the process.
  ::raise(signal_number);
}

void on_crash_signal(int signal_number) {
  if (session.in_modes && session.modes != nullptr) {
    write_within(session.modes->fd(), kCancel, 0);
    leave_modes(TtyModes::kSignalLeavePatienceMs);
  }
  set_default(signal_number);
  // A signal that was sent is delivered again when the handler returns; a fault happens again
  // at the same instruction. Either way the default action ends the process.
  ::raise(signal_number);
}

void on_stop_signal(int) {
  const int saved_errno = errno;
  leave_from_handler();
  set_default(SIGTSTP);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  ::raise(SIGTSTP);  // the process stops here until it is continued
  ::sigprocmask(SIG_BLOCK, &stop, nullptr);
  sigset_t none;
  sigemptyset(&none);
  set_handler(SIGTSTP, on_stop_signal, none, SA_RESTART);
  // Continued (or the stop never happened: an orphaned process group discards it). Continued in
  // the background, the terminal stays the foreground job's until the next continue.
  come_back_if_in_foreground();
  errno = saved_errno;
}

void on_continue_signal(int) {
  const int saved_errno = errno;
  come_back_if_in_foreground();
  errno = saved_errno;
}

void on_resize_signal(int) {
  const int saved_errno = errno;
  if (session.in_modes) request_redraw();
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

// The crash handlers run on an alternate stack; one the process already has (a sanitizer's) is
// kept.
void ensure_alternate_stack() {
  stack_t current{};
  if (::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) return;
  stack_t stack{};
  stack.ss_sp = crash_stack;
  stack.ss_size = sizeof crash_stack;
  ::sigaltstack(&stack, nullptr);
}

// The signals held back while a frame is written: all but the crash signals, which cannot be
// held off a fault and would then end the process without giving the terminal back.
sigset_t held_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kEndingSignals) sigaddset(&set, s);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) sigaddset(&set, s);
  for (int s : kControlSignals) sigaddset(&set, s);
  return set;
}

void remember_and_set(int signal_number, void (*handler)(int), const sigset_t& mask, int flags,
                      bool keep_ignored) {
  if (signal_number <= 0 || signal_number >= kSignalLimit) return;
  struct sigaction before = {};
  if (::sigaction(signal_number, nullptr, &before) != 0) return;
  if (keep_ignored && before.sa_handler == SIG_IGN) return;
  session.previous[signal_number] = before;
  session.handled[signal_number] = true;
  set_handler(signal_number, handler, mask, flags);
}

void install_handlers() {
  const sigset_t held = held_signals();
  sigset_t none;
  sigemptyset(&none);
  for (int s : kEndingSignals) {
    remember_and_set(s, on_ending_signal, held, SA_RESTART, s != SIGINT);
  }
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) {
    remember_and_set(s, on_ending_signal, held, SA_RESTART, true);
  }
  ensure_alternate_stack();
  for (int s : kCrashSignals) remember_and_set(s, on_crash_signal, held, SA_ONSTACK, false);
  remember_and_set(SIGTSTP, on_stop_signal, none, SA_RESTART, false);
  remember_and_set(SIGCONT, on_continue_signal, none, SA_RESTART, false);
  remember_and_set(SIGWINCH, on_resize_signal, none, SA_RESTART, false);
}

void restore_handlers() {
  for (int s = 1; s < kSignalLimit; ++s) {
    if (!session.handled[s]) continue;
    ::sigaction(s, &session.previous[s], nullptr);
    session.handled[s] = false;
  }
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
  session.in_modes = 0;

  {
    SessionSignalBlock hold;
    install_handlers();
    session.installed = true;
  }

  // Entered with the signals held, so that one arriving meanwhile finds the modes marked and
  // gives them back.
  SessionSignalBlock hold;
  if (!modes.enter()) {
    const int refusal = errno;
    end_terminal_session();
    errno = refusal;
    return false;
  }
  session.in_modes = 1;
  session.wanted = 1;
  return true;
}

void end_terminal_session() {
  if (!session.installed) return;
  SessionSignalBlock hold;
  session.wanted = 0;
  leave_now();
  restore_handlers();
  ::close(session.wake_read);
  ::close(session.wake_write);
  session.wake_read = session.wake_write = -1;
  session.installed = false;
  session.redraw = 0;
  session.modes = nullptr;
}

void write_to_session(int fd, std::string_view bytes) {
  SessionSignalBlock hold;
  // Stopped, or continued in the background: the terminal belongs to another job now. The
  // screen is drawn anew on the way back.
  if (!terminal_session_shown()) return;
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) return;
  if (!(flags & O_NONBLOCK)) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  session.mid_frame = 1;
  while (!bytes.empty() && terminal_session_shown()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) break;  // hung up: the key wait finds out
    // No room: wait for it with the signals let through.
    pollfd out{fd, POLLOUT, 0};
    if (::ppoll(&out, 1, nullptr, &hold.previous()) < 0 && errno != EINTR) break;
  }
  session.mid_frame = 0;
  if (!(flags & O_NONBLOCK)) ::fcntl(fd, F_SETFL, flags);
}

int terminal_wakeup_fd() { return session.wake_read; }

void drain_terminal_wakeup() {
  if (session.wake_read < 0) return;
  char buffer[64];
  while (::read(session.wake_read, buffer, sizeof buffer) > 0) {
  }
}

bool take_redraw_request() {
  if (!session.redraw) return false;
  session.redraw = 0;
  drain_terminal_wakeup();
  return true;
}

bool terminal_session_shown() { return session.installed && session.in_modes; }

bool resume_if_in_foreground() {
  if (!session.installed) return false;
  SessionSignalBlock hold;
  come_back_if_in_foreground();
  return session.in_modes != 0;
}

SessionSignalBlock::SessionSignalBlock() {
  const sigset_t block = held_signals();
  ::sigprocmask(SIG_BLOCK, &block, &previous_);
}

SessionSignalBlock::~SessionSignalBlock() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace tankora
