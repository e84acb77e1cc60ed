#pragma once

#include "backends/headless/headless_host.h"
#include "core/run_end.h"
#include "run/run_state.h"
#include "run/startup.h"

namespace tankora::testing {

// What run_headless gives when the host's key script ran out at a key wait, which is how most
// tests stop a run to look at its screen: no exit status a run can end with.
inline constexpr int kKeysRanOut = -1;

// The program run under the headless host, which is its own host and process: the run's exit
// status, or kKeysRanOut.
inline int run_headless(HeadlessHost& host, MainRoutine main_routine) {
  try {
    return run_program(host, host, main_routine);
  } catch (const KeysRanOut&) {
    return kKeysRanOut;
  }
}

// What a main routine does before its first screen: the display opened (or "Illegal function
// call"), the surface set up and the screen cleared.
inline void open_clear_screen(RunState& m) {
  if (!m.host.open_display()) RaiseError(ErrorCode::kIllegalFunctionCall);
  m.surface.set_up_display();
  m.console.clear_screen();
}

}  // namespace tankora::testing
