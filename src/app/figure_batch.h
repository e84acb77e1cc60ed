#pragma once

#include <cstddef>
#include <span>

namespace tankora {

// What the results view's passes work out over a batch of figures, each the same as the plain
// loop over the batch's records in the order read.

// count + 1 + 1 ... (read times), each sum a single.
float count_on(float count, std::size_t read);

// sum + figures[0] + figures[1] ..., each sum a single.
float add_in_order(float sum, std::span<const float> figures);

// The loop "if figure > maximum then maximum = figure" (and < for the minimum) over a batch
// that is not empty.
void take_extremes(std::span<const float> batch, float& maximum, float& minimum);

}  // namespace tankora
