#pragma once

#include "app/log_summary.h"

namespace tankora {

struct RunState;
class MileageLog;

// Appends this trip's figure to the log and draws the results view: panel, axes, the bar with
// its arrow and number, the trend line of every logged figure, the record count, the grid.
LogSummary show_results(RunState& state, MileageLog& log, float figure);

}  // namespace tankora
