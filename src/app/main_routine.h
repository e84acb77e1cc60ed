#pragma once

namespace tankora {

struct RunState;

// The program: display set-up, title, unit choice and trip entry, results and statistics,
// farewell, and the normal end.
void main_routine(RunState& state);

}  // namespace tankora
