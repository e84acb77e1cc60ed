// The results view adds in singles with add_singles; that must give the number store_single
// makes of the same sum formed with a 64-bit significand, "Overflow" included.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>

#include "app/single_sum.h"
#include "core/run_end.h"
#include "core/single.h"
#include "support/raised_error.h"

namespace tankora {
namespace {

using testing::error_of;

// The sum's bits, or nothing when it is "Overflow".
std::optional<std::uint32_t> stored_sum(float a, float b) {
  float sum = 0;
  if (error_of([&] { sum = store_single(static_cast<long double>(a) + b); })) return std::nullopt;
  return std::bit_cast<std::uint32_t>(sum);
}

std::optional<std::uint32_t> single_sum(float a, float b) {
  float sum = 0;
  if (error_of([&] { sum = add_singles(a, b); })) return std::nullopt;
  return std::bit_cast<std::uint32_t>(sum);
}

TEST(SingleSumTest, SingleAdditionRoundsAsTheExtendedSumStored) {
  std::mt19937 random(360);
  const auto any_bits = [&] { return std::bit_cast<float>(static_cast<std::uint32_t>(random())); };
  std::uniform_int_distribution<int> near(-40, 40);
  for (int i = 0; i < 1000000; ++i) {
    const float a = any_bits();
    if (!std::isfinite(a)) continue;
    // Any pair, and pairs of nearby size, whose sums round at every position.
    const std::uint32_t a_bits = std::bit_cast<std::uint32_t>(a);
    const float b = i % 2 == 0 ? any_bits()
                               : std::bit_cast<float>(static_cast<std::uint32_t>(
                                     static_cast<std::int64_t>(a_bits) + near(random) * 0x800000 +
                                     near(random)));
    if (!std::isfinite(b)) continue;
    ASSERT_EQ(single_sum(a, b), stored_sum(a, b)) << a << " + " << b;
  }
  // The passes' own sums: a count, a running total of figures, the trend line's x.
  float count = 0, total = 0, x = 0;
  // 360 over a prime near a million: a step with no short binary form, so that the sums round.
  const float step = 360.0F / 999983.0F;
  for (long k = 0; k < 1000000; ++k) {
    // Figures from 20.00 to 39.99 in hundredths, in a scattered order (7919 is prime).
    const float figure = 20 + static_cast<float>((k * 7919) % 2000) / 100;
    ASSERT_EQ(single_sum(count, 1), stored_sum(count, 1));
    ASSERT_EQ(single_sum(total, figure), stored_sum(total, figure));
    ASSERT_EQ(single_sum(x, step), stored_sum(x, step));
    ASSERT_EQ(single_sum(figure, figure), stored_sum(figure, figure));
    count += 1;
    total += figure;
    x += step;
  }
  const float max = std::numeric_limits<float>::max();
  EXPECT_EQ(stored_sum(max, max), std::nullopt);
}

}  // namespace
}  // namespace tankora
