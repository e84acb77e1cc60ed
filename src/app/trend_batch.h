#pragma once

#include <span>

namespace tankora {

class LineChain;

// One batch of the trend line's figures, in the order read: for each, x moves on by step (each
// sum a single) and the chain draws its line to (x, twice the figure). The first point whose x
// or y is not finite raises "Overflow" after the lines to the points before it. Returns the
// last x.
float draw_trend_batch(LineChain& line, float x, float step, std::span<const float> figures);

}  // namespace tankora
