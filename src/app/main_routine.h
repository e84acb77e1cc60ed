#pragma once

namespace tankora {

struct Machine;

// The program: display set-up, title, unit choice and trip entry, results and statistics,
// farewell, and the normal end.
void main_routine(Machine& machine);

}  // namespace tankora
