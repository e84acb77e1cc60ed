#pragma once

namespace tankora {

struct Machine;

// The title panel with the program's name and what it does; waits for any key.
void show_title(Machine& machine);

}  // namespace tankora
