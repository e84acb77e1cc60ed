#include "app/trend_batch.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "core/run_end.h"
#include "screen/line_chain.h"

namespace tankora {
namespace {

constexpr std::size_t kChunk = 64;

// Puts x + step, x + 2 step, ... (each sum a single) into xs and twice each figure (exact,
// unless it overflows) into ys, and returns the last x.
float prepare_points(float x, float step, const float* figures, float* xs, float* ys,
                     std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    x += step;
    xs[i] = x;
    ys[i] = figures[i] + figures[i];
  }
  return x;
}

}  // namespace

float draw_trend_batch(LineChain& line, float x, float step, std::span<const float> figures) {
  std::array<float, kChunk> xs;
  std::array<float, kChunk> ys;
  while (!figures.empty()) {
    const std::size_t count = std::min(figures.size(), kChunk);
    x = prepare_points(x, step, figures.data(), xs.data(), ys.data(), count);
    // The chain stops at the first point that is not finite, the lines before it drawn.
    if (line.line_to_each(std::span(xs).first(count), std::span(ys).first(count)) < count) {
      RaiseError(ErrorCode::kOverflow);
    }
    figures = figures.subspan(count);
  }
  return x;
}

}  // namespace tankora
