#include "app/figure_batch.h"

#include <cmath>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace tankora {
namespace {

// Every count up to 2^24 is a single, so up to it adding one per record is adding them all.
constexpr double kExactCounts = 0x1p24;

// Whether any figure is a NaN, eight at a time where the machine allows: one unordered
// comparison of two fours is true where either holds one. The last eight may overlap the
// ones before: looking at a figure twice changes nothing.
bool has_nan(std::span<const float> figures) {
  const std::size_t count = figures.size();
  const float* const at = figures.data();
#if defined(__SSE2__)
  if (count >= 4) {
    const auto unordered = [at](std::size_t one, std::size_t other) {
      return _mm_cmpunord_ps(_mm_loadu_ps(at + one), _mm_loadu_ps(at + other));
    };
    // Fewer than eight: the first four and the last four.
    __m128 any = unordered(0, count - 4);
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) any = _mm_or_ps(any, unordered(i, i + 4));
    if (i < count && count >= 8) any = _mm_or_ps(any, unordered(count - 8, count - 4));
    return _mm_movemask_ps(any) != 0;
  }
#endif
  bool nan = false;
  for (std::size_t i = 0; i < count; ++i) nan = nan || std::isnan(at[i]);
  return nan;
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
  std::size_t i = 0;
  for (; i + 4 <= figures.size(); i += 4) {
    sum += figures[i];
    sum += figures[i + 1];
    sum += figures[i + 2];
    sum += figures[i + 3];
  }
  switch (figures.size() - i) {
    case 3: sum += figures[i++]; [[fallthrough]];
    case 2: sum += figures[i++]; [[fallthrough]];
    case 1: sum += figures[i]; break;
    default: break;
  }
  return sum;
}

// The plain loop keeps, of figures that compare equal (0 and -0), the first one. Without NaNs
// the batch's own extremes found backwards, taking the later of equal ones met, are the same
// figures; that form is one instruction per figure and extreme. A NaN is never taken but
// stops the backward form's comparisons, so a batch with one takes the plain loop.
void take_extremes(std::span<const float> batch, float& maximum, float& minimum) {
  if (has_nan(batch)) {
    for (const float figure : batch) {
      if (figure > maximum) maximum = figure;
      if (figure < minimum) minimum = figure;
    }
    return;
  }
  float high = batch.back();
  float low = batch.back();
  const auto take = [&](float figure) {
    high = high > figure ? high : figure;
    low = low < figure ? low : figure;
  };
  // Figures i - 1 down to 0 are left.
  std::size_t i = batch.size() - 1;
  for (; i >= 4; i -= 4) {
    take(batch[i - 1]);
    take(batch[i - 2]);
    take(batch[i - 3]);
    take(batch[i - 4]);
  }
  switch (i) {
    case 3: take(batch[2]); [[fallthrough]];
    case 2: take(batch[1]); [[fallthrough]];
    case 1: take(batch[0]); break;
    default: break;
  }
  // The batch's extremes come after the earlier records'.
  if (high > maximum) maximum = high;
  if (low < minimum) minimum = low;
}

}  // namespace tankora
