#pragma once

namespace tankora {

struct RunState;

// The farewell panel with the credits; waits for any key.
void show_farewell(RunState& state);

}  // namespace tankora
