// The one rule for whole enlargement factors, checked against a model written from its text in
// floating point (shapes as ratios, a tolerance for the exact 5 % edges and exact ties).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "screen/scale_pair.h"

namespace tankora {
namespace {

// The rule as its comment says it, pair by pair, in doubles.
std::optional<ScalePair> model_choice(int width, int height) {
  constexpr double kTarget = 4.0 / 3.0;
  constexpr double kSlack = 1e-9;
  const auto shape = [](ScalePair p) { return (640.0 * p.x) / (200.0 * p.y); };
  const auto distance = [&](ScalePair p) {
    const double s = shape(p);
    return std::max(s, kTarget) / std::min(s, kTarget);
  };
  const auto near = [&](ScalePair p) {
    return std::abs(shape(p) / kTarget - 1.0) <= 0.05 + kSlack;
  };
  std::vector<ScalePair> fitting;
  for (int x = 1; 640 * x <= width; ++x) {
    for (int y = 1; 200 * y <= height; ++y) fitting.push_back({x, y});
  }
  if (fitting.empty()) return std::nullopt;
  std::vector<ScalePair> near_ones;
  std::copy_if(fitting.begin(), fitting.end(), std::back_inserter(near_ones), near);
  const auto same = [&](double a, double b) { return std::abs(a - b) <= kSlack; };
  ScalePair best = near_ones.empty() ? fitting.front() : near_ones.front();
  for (const ScalePair p : near_ones.empty() ? fitting : near_ones) {
    const int area = p.x * p.y;
    const int best_area = best.x * best.y;
    const double d = distance(p);
    const double best_d = distance(best);
    bool wins;
    if (!near_ones.empty()) {
      // The largest picture; equal pictures to the nearer shape, then the wider.
      wins = area != best_area ? area > best_area
             : !same(d, best_d) ? d < best_d
                                : p.x > best.x;
    } else {
      // The nearest shape; ties to the larger picture, then the wider.
      wins = !same(d, best_d) ? d < best_d : area != best_area ? area > best_area : p.x > best.x;
    }
    if (wins) best = p;
  }
  return best;
}

TEST(ScalePairRule, ChoosesByTheRule) {
  struct Row {
    int width, height;
    std::optional<ScalePair> expected;
  };
  const Row rows[] = {
      {1280, 1000, ScalePair{2, 5}},
      {1919, 1400, ScalePair{2, 5}},  // one pixel short of 3 x 7
      {1920, 1400, ScalePair{3, 7}},
      {2560, 2000, ScalePair{4, 10}},  // 4 x 9 is more than 5 % off
      {3840, 2160, ScalePair{4, 10}},
      {4000, 1000, ScalePair{2, 5}},  // a wide area does not stretch the picture
      {4480, 3200, ScalePair{7, 16}},  // 7 x 16 is exactly 5 % wide of 4:3: still near
      // No pair near 4:3: 1 x 2 (1.6, 1.2 times 4:3) is nearer than 1 x 3 (1.07, 4:3 is 1.25
      // times that), judged by ratio.
      {1280, 720, ScalePair{1, 2}},
      {1279, 1000, ScalePair{1, 2}},
      {1366, 768, ScalePair{1, 2}},
      {1300, 800, ScalePair{2, 4}},  // 2 x 4 and 1 x 2 are the same shape: the larger
      {640, 200, ScalePair{1, 1}},
      {639, 1000, std::nullopt},
      {2000, 199, std::nullopt},
      {0, 0, std::nullopt},
      {-640, 200, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.width << " x " << row.height);
    EXPECT_EQ(choose_scale_pair(row.width, row.height), row.expected);
    EXPECT_EQ(model_choice(row.width, row.height), row.expected);
  }
}

TEST(ScalePairRule, NearShapeIncludesBothFivePercentEdges) {
  EXPECT_TRUE(near_screen_shape({7, 16}));   // 1.05 exactly
  EXPECT_TRUE(near_screen_shape({19, 48}));  // 0.95 exactly
  EXPECT_FALSE(near_screen_shape({1, 2}));
  EXPECT_FALSE(near_screen_shape({1, 3}));
  EXPECT_TRUE(near_screen_shape({2, 5}));
  EXPECT_TRUE(near_screen_shape({3, 7}));
}

// The choice depends on the area only through how many whole copies fit each way, so the areas
// at and around every step of 640 and 200 pixels cover every choice up to 40 x 100.
TEST(ScalePairRule, AgreesWithTheModelOverEveryStep) {
  for (int copies_x = 0; copies_x <= 40; ++copies_x) {
    for (int copies_y = 0; copies_y <= 100; ++copies_y) {
      for (const int dx : {-1, 0, 639}) {
        for (const int dy : {-1, 0, 199}) {
          const int width = 640 * copies_x + dx;
          const int height = 200 * copies_y + dy;
          ASSERT_EQ(choose_scale_pair(width, height), model_choice(width, height))
              << width << " x " << height;
        }
      }
    }
  }
}

TEST(ScalePairRule, EveryChoiceFitsAndIsNearWhereANearPairFits) {
  for (int width = 640; width <= 8000; width += 97) {
    for (int height = 200; height <= 6000; height += 89) {
      const ScalePair pair = *choose_scale_pair(width, height);
      ASSERT_LE(pair.x * 640, width) << width << " x " << height;
      ASSERT_LE(pair.y * 200, height) << width << " x " << height;
      if (width >= 1280 && height >= 1000) {
        ASSERT_TRUE(near_screen_shape(pair)) << width << " x " << height;
      }
    }
  }
}

}  // namespace
}  // namespace tankora
