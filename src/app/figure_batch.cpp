#include "app/figure_batch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace tankora {
namespace {

// Every count up to 2^24 is a single, so up to it adding one per record is adding them all.
constexpr double kExactCounts = 0x1p24;

// The plain loop: of figures that compare equal (0 and -0) it keeps the first, and it never
// takes a NaN.
void take_extremes_in_order(std::span<const float> batch, float& maximum, float& minimum) {
  for (const float figure : batch) {
    if (figure > maximum) maximum = figure;
    if (figure < minimum) minimum = figure;
  }
}

}  // namespace

float count_on(float count, std::size_t read) {
  if (static_cast<double>(count) + static_cast<double>(read) <= kExactCounts) {
    return count + static_cast<float>(read);
  }
  for (std::size_t i = 0; i < read; ++i) count += 1;
  return count;
}

// The sum in the order read, each addition rounded to a single. One rounding of the exact sum
// to a single gives the same number as store_single's rounding of it to 64 bits and then to
// 24: a first rounding to at least 2 x 24 + 2 bits never changes the second.
float add_in_order(float sum, std::span<const float> figures) {
  for (const float figure : figures) sum += figure;
  return sum;
}

void take_extremes(std::span<const float> batch, float& maximum, float& minimum) {
#if defined(__SSE2__)
  // Four running extremes at once, each "figure > extreme ? figure : extreme", so a NaN is
  // never taken either; the last four may overlap the ones before, as taking a figure twice
  // changes nothing. Any order gives the same extremes unless two figures compare equal with
  // other bits, which only 0 and -0 do: a batch whose extreme is a zero takes the plain loop.
  // Where every figure was a NaN the infinities of the start stay, and the comparisons with
  // the extremes so far take neither.
  const std::size_t count = batch.size();
  if (count >= 4) {
    const float infinity = std::numeric_limits<float>::infinity();
    __m128 high = _mm_set1_ps(-infinity);
    __m128 low = _mm_set1_ps(infinity);
    const auto take = [&](std::size_t at) {
      const __m128 four = _mm_loadu_ps(batch.data() + at);
      high = _mm_max_ps(four, high);
      low = _mm_min_ps(four, low);
    };
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) take(i);
    if (i < count) take(count - 4);
    alignas(16) std::array<float, 4> highs;
    alignas(16) std::array<float, 4> lows;
    _mm_store_ps(highs.data(), high);
    _mm_store_ps(lows.data(), low);
    const float batch_high = std::max({highs[0], highs[1], highs[2], highs[3]});
    const float batch_low = std::min({lows[0], lows[1], lows[2], lows[3]});
    if (batch_high != 0 && batch_low != 0) {
      if (batch_high > maximum) maximum = batch_high;
      if (batch_low < minimum) minimum = batch_low;
      return;
    }
  }
#endif
  take_extremes_in_order(batch, maximum, minimum);
}

}  // namespace tankora
