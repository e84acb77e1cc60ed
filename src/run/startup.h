#pragma once

namespace tankora {

class Host;
class Process;
struct RunState;

// The program's main routine, run by start-up once everything is prepared.
using MainRoutine = void (*)(RunState& state);

// Start-up, the main routine, and the one end sequence for every way the run ends. Returns the
// process exit status.
int run_program(Host& host, Process& process, MainRoutine main_routine);

}  // namespace tankora
