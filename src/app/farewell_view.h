#pragma once

namespace tankora {

struct Machine;

// The farewell panel with the credits; waits for any key.
void show_farewell(Machine& machine);

}  // namespace tankora
