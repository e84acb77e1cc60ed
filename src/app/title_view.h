#pragma once

namespace tankora {

struct RunState;

// The title panel with the program's name and what it does; waits for any key.
void show_title(RunState& state);

}  // namespace tankora
