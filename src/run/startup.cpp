#include "run/startup.h"

#include <cfenv>
#include <csignal>
#include <cstdio>
#include <limits>
#include <string>

#include "platform/host.h"
#include "run/end_sequence.h"
#include "run/run_state.h"
#include "core/messages.h"
#include "core/report_text.h"

namespace tankora {
namespace {

// Where the failing call sits when an error escapes without one (it was raised outside any
// stamped call of the main routine, e.g. during start-up itself).
constexpr ErrorLocation kStartUpLocation{0x1000, 0x0000};

// The floating-point failure report, written before anything else is set up.
int floating_point_failure(Host& host) {
  std::string text = "\r\n";
  text += message_text(message::kRunTimeError);
  text += message_text(message::kFloatingPointCode);
  text += "\r\n";
  text += message_text(message::kFloatingPointNotLoaded);
  text += "\r\n";
  host.write_stderr(text.c_str());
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

int run_program(Host& host, MainRoutine main_routine) {
  // There is no operating-system version to test here, and no data area to take: the process
  // gets its memory from the system as it goes. What the arithmetic needs is a 64-bit
  // significand for intermediate results; without it the program cannot compute as it must.
  if (std::numeric_limits<long double>::digits < 64) return floating_point_failure(host);

  // Results are checked where they are stored (store_single), so no floating-point exception
  // traps are enabled; rounding is to nearest. Integer divisions are guarded at their few sites,
  // and device errors come back as errno values that the file layer maps to error codes, so no
  // signal traps are needed for either.
  std::fesetround(FE_TONEAREST);

  // The display's start-up state is recorded by the host when the display is opened, and the
  // redirection facts of standard input and output are the host's to tell.
  BreakCheckingOff break_off;
  Machine machine(host);

  EndReason reason;
  try {
    main_routine(machine);
  } catch (const NormalEndSignal&) {
    reason.kind = EndReason::Kind::kNormal;
  } catch (const BreakEndSignal&) {
    reason.kind = EndReason::Kind::kBreak;
    host.discard_keys();
    if (machine.surface.graphics_mode()) Teletype(machine).write(message_text(message::kBreak));
  } catch (const DisplayClosed&) {
    reason.kind = EndReason::Kind::kDisplayClosed;
  } catch (const FatalError& error) {
    reason.kind = EndReason::Kind::kError;
    reason.code = error.code();
    reason.location = error.location().value_or(kStartUpLocation);
    if (machine.surface.graphics_mode()) {
      Teletype tty(machine);
      tty.carriage_return_line_feed();
      tty.write(report_line(reason.code, reason.location));
      tty.carriage_return_line_feed();
    }
  }
  return run_end_sequence(machine, reason);
}

}  // namespace tankora
