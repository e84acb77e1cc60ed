#include "run/startup.h"

#include <cfenv>
#include <csignal>
#include <cstdio>
#include <limits>
#include <new>
#include <string>

#include "core/messages.h"
#include "core/run_end.h"
#include "platform/process.h"
#include "run/end_sequence.h"
#include "run/run_state.h"

namespace tankora {
namespace {

// The floating-point failure report, written before anything else is set up.
int floating_point_failure(Process& process) {
  std::string text = "\r\n";
  text += message_text(message::kRunTimeError);
  text += message_text(message::kFloatingPointCode);
  text += "\r\n";
  text += message_text(message::kFloatingPointNotLoaded);
  text += "\r\n";
  process.write_stderr(text);
  return kExitNoFloatingPoint;
}

// Ctrl-C must not interrupt the run: the operating system's break checking is off until the end.
class BreakCheckingOff {
 public:
  BreakCheckingOff() { previous_ = std::signal(SIGINT, SIG_IGN); }
  ~BreakCheckingOff() {
    if (previous_ != SIG_ERR) std::signal(SIGINT, previous_);
  }
  BreakCheckingOff(const BreakCheckingOff&) = delete;
  BreakCheckingOff& operator=(const BreakCheckingOff&) = delete;

 private:
  void (*previous_)(int) = SIG_ERR;
};

}  // namespace

int run_program(Host& host, Process& process, MainRoutine main_routine) {
  // There is no operating-system version to test here, and no data area to take: the process
  // gets its memory from the system as it goes. What the arithmetic needs is a 64-bit
  // significand for intermediate results; without it the program cannot compute as it must.
  if (std::numeric_limits<long double>::digits < 64) return floating_point_failure(process);

  // Results are checked where they are stored (store_single), so no floating-point exception
  // traps are enabled; rounding is to nearest. Integer divisions are guarded at their few sites,
  // and device errors come back as errno values that the file layer maps to error codes, so no
  // signal traps are needed for either.
  std::fesetround(FE_TONEAREST);

  // The display's start-up state is recorded by the host when the display is opened, and the
  // redirection facts of standard input and output are the process's to tell.
  BreakCheckingOff break_off;
  RunState state(host, process);
  try {
    main_routine(state);
  } catch (const RunEnd& end) {
    return run_end_sequence(state, end);
  } catch (const std::bad_alloc&) {
    // Outside every call of the main routine.
    return run_end_sequence(state, RunEnd::error(ErrorCode::kOutOfMemory));
  }
  // The main routine always ends through EndProgram; returning from it is a normal end too.
  return run_end_sequence(state, RunEnd::normal());
}

}  // namespace tankora
