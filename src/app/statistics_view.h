#pragma once

#include "app/log_summary.h"

namespace tankora {

struct Machine;

// This trip's figure in four units and the log's average, maximum and minimum, in the results
// view's right-hand column; then waits until Q or q is pressed.
void show_statistics(Machine& machine, float figure, const LogSummary& summary);

}  // namespace tankora
