#pragma once

#include "app/log_summary.h"

namespace tankora {

struct RunState;

// This trip's figure in four units and the log's average, maximum and minimum, in the results
// view's right-hand column; then waits until Q or q is pressed.
void show_statistics(RunState& state, float figure, const LogSummary& summary);

}  // namespace tankora
