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

// Puts x + step, x + 2 step, ... (each sum a single) into xs and returns the last. The
// additions come one after another; the machine's scalar form keeps the compiler from
// shuffling them into vectors, which costs more than it saves here.
float accumulate(float x, float step, float* xs, std::size_t count) {
  std::size_t i = 0;
#if defined(__SSE2__)
  __m128 sum = _mm_set_ss(x);
  const __m128 add = _mm_set_ss(step);
  for (; i + 4 <= count; i += 4) {
    sum = _mm_add_ss(sum, add);
    _mm_store_ss(xs + i, sum);
    sum = _mm_add_ss(sum, add);
    _mm_store_ss(xs + i + 1, sum);
    sum = _mm_add_ss(sum, add);
    _mm_store_ss(xs + i + 2, sum);
    sum = _mm_add_ss(sum, add);
    _mm_store_ss(xs + i + 3, sum);
  }
  x = _mm_cvtss_f32(sum);
#endif
  // The rest without a loop.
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

// Twice each figure: exact, unless it overflows.
void double_figures(const float* figures, float* ys, std::size_t count) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const auto double_four = [&](std::size_t at) {
    const __m128 four = _mm_loadu_ps(figures + at);
    _mm_storeu_ps(ys + at, _mm_add_ps(four, four));
  };
  for (; i + 4 <= count; i += 4) double_four(i);
  // The last four again, overlapping: the same figures give the same doubles.
  if (i < count && count >= 4) {
    double_four(count - 4);
    return;
  }
#endif
  for (; i < count; ++i) ys[i] = figures[i] + figures[i];
}

}  // namespace

float draw_trend_batch(LineChain& line, float x, float step, std::span<const float> figures) {
  std::array<float, kChunk> xs;
  std::array<float, kChunk> ys;
  while (!figures.empty()) {
    const std::size_t count = std::min(figures.size(), kChunk);
    x = accumulate(x, step, xs.data(), count);
    double_figures(figures.data(), ys.data(), count);
    // The chain stops at the first point that is not finite, the lines before it drawn.
    if (line.line_to_each(std::span(xs).first(count), std::span(ys).first(count)) < count) {
      RaiseError(ErrorCode::kOverflow);
    }
    figures = figures.subspan(count);
  }
  return x;
}

}  // namespace tankora
