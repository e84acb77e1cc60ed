// The results view's batch arithmetic against the plain loops over the same records: the same
// bits, signed zeros and NaNs included.

#include "app/figure_batch.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace tankora {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

std::uint32_t bits(float value) { return std::bit_cast<std::uint32_t>(value); }

TEST(FigureBatchTest, CountsMoveOnAsByOnePerRecord) {
  // Past 2^24 adding one rounds back to the count, so a batch must not be added at once.
  for (const float start : {0.0F, 1000.0F, 16777216.0F - 70, 16777216.0F - 64, 16777216.0F - 1,
                            16777216.0F, 16777218.0F, 3e7F, kInfinity}) {
    for (const std::size_t read : {0, 1, 2, 3, 63, 64, 70}) {
      float plain = start;
      for (std::size_t i = 0; i < read; ++i) plain += 1;
      EXPECT_EQ(bits(count_on(start, read)), bits(plain)) << start << " + " << read;
    }
  }
}

TEST(FigureBatchTest, SumsRoundAsOneAdditionPerRecordInOrder) {
  std::mt19937 random(1987);
  std::uniform_int_distribution<int> size(0, 64);
  std::uniform_int_distribution<int> exponent(-10, 24);
  std::uniform_real_distribution<float> mantissa(-1, 1);
  for (int batch = 0; batch < 3000; ++batch) {
    std::vector<float> figures(static_cast<std::size_t>(size(random)));
    for (float& figure : figures) figure = std::ldexp(mantissa(random), exponent(random));
    // Now and then a figure near the top of the range: the sum overflows, or comes back.
    if (batch % 7 == 0 && !figures.empty()) figures[figures.size() / 2] = 3e38F;
    if (batch % 14 == 0 && figures.size() > 1) figures.back() = -3e38F;
    const float start = std::ldexp(mantissa(random), exponent(random));
    float plain = start;
    for (const float figure : figures) plain += figure;
    const float batched = add_in_order(start, figures);
    EXPECT_TRUE(bits(batched) == bits(plain) || (std::isnan(batched) && std::isnan(plain)))
        << batched << " against " << plain << " over " << figures.size();
  }
}

// Figures that compare equal with other bits (0 and -0), NaNs and infinities, at every place
// in batches of every size, with the extremes so far of every kind.
TEST(FigureBatchTest, ExtremesAreTheFiguresThePlainLoopKeeps) {
  const float values[] = {0.0F, -0.0F, 0.0F, -0.0F, 1.0F, -1.0F, 31.5F, kNaN, kInfinity,
                          -kInfinity, 1e-40F};
  std::mt19937 random(1989);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(values) - 1);
  std::uniform_int_distribution<int> nan_rate(0, 3);
  for (std::size_t size = 1; size <= 64; ++size) {
    for (int batch = 0; batch < 300; ++batch) {
      std::vector<float> figures(size);
      const bool with_nans = nan_rate(random) == 0;
      const bool with_zeros = nan_rate(random) == 0;
      for (float& figure : figures) {
        do {
          figure = values[pick(random)];
        } while ((!with_nans && std::isnan(figure)) || (!with_zeros && figure == 0));
      }
      float maximum = values[pick(random)];
      float minimum = batch % 2 == 0 ? maximum : values[pick(random)];
      float plain_maximum = maximum;
      float plain_minimum = minimum;
      for (const float figure : figures) {
        if (figure > plain_maximum) plain_maximum = figure;
        if (figure < plain_minimum) plain_minimum = figure;
      }
      const float given_maximum = maximum, given_minimum = minimum;
      take_extremes(figures, maximum, minimum);
      SCOPED_TRACE(::testing::Message() << "from " << given_maximum << ", " << given_minimum << ": " << ::testing::PrintToString(figures));
      ASSERT_EQ(bits(maximum), bits(plain_maximum)) << "size " << size << ", batch " << batch;
      ASSERT_EQ(bits(minimum), bits(plain_minimum)) << "size " << size << ", batch " << batch;
    }
  }
}

}  // namespace
}  // namespace tankora
