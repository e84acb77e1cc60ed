#include "app/trend_batch.h"

#include <algorithm>
#include <array>
#include <cstddef>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include "core/run_end.h"
#include "screen/line_chain.h"

namespace tankora {
namespace {

constexpr std::size_t kChunk = 64;

// Puts x + step, x + 2 step, ... (each sum a single) into xs and twice each figure (exact,
// unless it overflows) into ys, and returns the last x. The additions of x come one after
// another; the machine's scalar form keeps the compiler from shuffling them into vectors,
// which costs more than it saves here. The doubles go four at a time, the last four again
// where they overlap: the same figures give the same doubles.
float prepare_points(float x, float step, const float* figures, float* xs, float* ys,
                     std::size_t count) {
  std::size_t i = 0;
#if defined(__SSE2__)
  __m128 sum = _mm_set_ss(x);
  const __m128 add = _mm_set_ss(step);
  const auto double_four = [&](std::size_t at) {
    const __m128 four = _mm_loadu_ps(figures + at);
    _mm_storeu_ps(ys + at, _mm_add_ps(four, four));
  };
  for (; i + 4 <= count; i += 4) {
    sum = _mm_add_ss(sum, add);
    _mm_store_ss(xs + i, sum);
    sum = _mm_add_ss(sum, add);
    _mm_store_ss(xs + i + 1, sum);
    sum = _mm_add_ss(sum, add);
    _mm_store_ss(xs + i + 2, sum);
    sum = _mm_add_ss(sum, add);
    _mm_store_ss(xs + i + 3, sum);
    double_four(i);
  }
  x = _mm_cvtss_f32(sum);
  if (i < count && count >= 4) double_four(count - 4);
  const bool doubled = count >= 4;
#else
  const bool doubled = false;
#endif
  if (!doubled) {
    for (std::size_t k = i; k < count; ++k) ys[k] = figures[k] + figures[k];
  }
  // The rest of x without a loop.
  switch (count - i) {
    case 3: xs[i++] = x += step; [[fallthrough]];
    case 2: xs[i++] = x += step; [[fallthrough]];
    case 1: xs[i] = x += step; break;
    default:
      for (; i < count; ++i) xs[i] = x += step;
      break;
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
