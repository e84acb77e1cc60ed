#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace tankora {

// Bounds the window's start. A desktop that passed the checks may still hold SDL's own
// connection without end, or make SDL crash (a compositor that floods bytes). Nothing has been
// shown or read while the window starts, so the way out is to start the program again in place:
// when the start has not ended by its deadline, or a crash signal comes meanwhile, the process
// executes its own file anew with the same arguments and environment, plus the reason, which
// the new start takes (take_window_refusal) to refuse the window and use the terminal. The
// process id stays the same, so whatever waits on the process still does.
//
// The libraries SDL loads may talk on standard error as they start (a missing plug-in, a
// message they could not parse). While armed, standard error is kept aside: a start that
// succeeds passes it on when it ends, one that fails drops it, so that the one line that says
// why the terminal is used stands alone.
//
// While armed, the watchdog's thread, its crash handlers and the standard error kept aside are
// the one piece of process-wide state of the window backend; at most one is armed at a time.
class StartWatchdog {
 public:
  // Nothing when the program's own file or arguments cannot be found (no /proc): the start is
  // then unguarded.
  static std::unique_ptr<StartWatchdog> arm(std::chrono::steady_clock::time_point deadline,
                                            const std::string& why_if_late,
                                            const std::string& why_if_crashed);
  // The window is up: what the libraries said goes to standard error when the watchdog goes.
  void started() { started_ = true; }
  // Disarms: the start has ended, well or not.
  ~StartWatchdog();
  StartWatchdog(const StartWatchdog&) = delete;
  StartWatchdog& operator=(const StartWatchdog&) = delete;

 private:
  StartWatchdog() = default;
  bool started_ = false;
};

// The reason an earlier start of this process gave up the window, removed from the environment
// so that programs started later do not see it; nothing on a first start. The restart marks the
// reason with the process's id and start time: a value in the environment that this process did
// not set itself (inherited, or a user's) is removed and ignored, so the program reads no
// environment variable of its own.
std::optional<std::string> take_window_refusal();

}  // namespace tankora
