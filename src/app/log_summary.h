#pragma once

namespace tankora {

// What the results view learns from the whole log, handed on to the statistics column.
struct LogSummary {
  float count = 0;
  float sum = 0;
  float average = 0;
  float x_step = 0;
  float maximum = 0;
  float minimum = 0;
};

}  // namespace tankora
