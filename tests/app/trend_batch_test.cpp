// The trend line's batches against the loop they replace, kept here as the reference: per
// record, x moves on by the step and must be finite, twice the figure must be finite, and the
// chain draws the line to the point. Same pixels, last point, error and x.

#include "app/trend_batch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <span>
#include <vector>

#include "core/run_end.h"
#include "screen/line_chain.h"
#include "screen/surface.h"
#include "support/raised_error.h"

namespace tankora {
namespace {

using testing::error_of;

float reference_batch(LineChain& line, float x, float step, std::span<const float> figures) {
  for (const float figure : figures) {
    x += step;
    if (!std::isfinite(x)) RaiseError(ErrorCode::kOverflow);
    const float y = figure + figure;
    if (!std::isfinite(y)) RaiseError(ErrorCode::kOverflow);
    line.line_to(SinglePoint{x, y});
  }
  return x;
}

struct Outcome {
  Surface surface;
  std::optional<ErrorCode> error;
  float x = 0;
};

template <typename Batch>
Outcome draw(Batch batch, float x, float step, const std::vector<std::vector<float>>& batches) {
  Outcome outcome;
  outcome.surface.set_up_display();
  outcome.surface.set_world_window(-90, 168, 550, -32);
  outcome.error = error_of([&] {
    LineChain line(outcome.surface, SinglePoint{0, 0});
    outcome.x = x;
    for (const std::vector<float>& figures : batches) {
      outcome.x = batch(line, outcome.x, step, figures);
    }
    line.finish();
  });
  return outcome;
}

void expect_like_reference(float x, float step, const std::vector<std::vector<float>>& batches) {
  const Outcome batched = draw(draw_trend_batch, x, step, batches);
  const Outcome plain = draw(reference_batch, x, step, batches);
  EXPECT_EQ(batched.error, plain.error);
  EXPECT_TRUE(std::ranges::equal(batched.surface.bytes(), plain.surface.bytes()))
      << "the surfaces differ";
  EXPECT_EQ(batched.surface.last_point(), plain.surface.last_point());
  EXPECT_EQ(batched.surface.last_world_point(), plain.surface.last_world_point());
  if (!plain.error) {
    EXPECT_EQ(batched.x, plain.x);
  }
}

std::vector<float> figures_of(std::mt19937& random, std::size_t count) {
  std::uniform_real_distribution<float> figure(10, 60);
  std::vector<float> figures(count);
  for (float& f : figures) f = figure(random);
  return figures;
}

TEST(TrendBatchTest, BatchesOfEverySizeDrawAsTheRecordLoop) {
  std::mt19937 random(2003);
  // Up to twice the batch the function works in at once.
  for (std::size_t size = 1; size <= 130; ++size) {
    SCOPED_TRACE(size);
    std::vector<std::vector<float>> batches;
    for (int i = 0; i < 20; ++i) batches.push_back(figures_of(random, size));
    expect_like_reference(0, 360.0F / static_cast<float>(20 * size), batches);
  }
}

// A figure whose double overflows, or a NaN, at every place of a batch of 64.
TEST(TrendBatchTest, AFigureThatOverflowsStopsTheLineAtItsRecord) {
  std::mt19937 random(2004);
  for (const float bad : {3e38F, -3e38F, std::numeric_limits<float>::quiet_NaN()}) {
    for (std::size_t place = 0; place < 64; ++place) {
      SCOPED_TRACE(::testing::Message() << bad << " at " << place);
      std::vector<std::vector<float>> batches = {figures_of(random, 64), figures_of(random, 64),
                                                 figures_of(random, 64)};
      batches[1][place] = bad;
      const Outcome batched = draw(draw_trend_batch, 0, 1, batches);
      EXPECT_EQ(batched.error, ErrorCode::kOverflow);
      expect_like_reference(0, 1, batches);
    }
  }
}

// An x that overflows near every place of a batch: started close to the top of the range.
TEST(TrendBatchTest, AnXThatOverflowsStopsTheLineAtItsRecord) {
  std::mt19937 random(2005);
  const float step = 1e37F;
  for (int place = 0; place < 70; ++place) {
    SCOPED_TRACE(place);
    const float x = std::numeric_limits<float>::max() - static_cast<float>(place) * step;
    expect_like_reference(x, step, {figures_of(random, 64), figures_of(random, 64)});
    expect_like_reference(-x, -step, {figures_of(random, 64), figures_of(random, 64)});
  }
}

}  // namespace
}  // namespace tankora
