// The whole-factor enlargement of the window: which pair fits, and where the picture lands.

#include <gtest/gtest.h>

#include "support/unavailable.h"

#ifdef TANKORA_HAVE_WINDOW

#include "backends/window/window_scale.h"

namespace tankora {
namespace {

TEST(WindowScale, LargestPairNearTheScreenShapeThatFits) {
  struct Row {
    int width, height;
    ScalePair expected;
  };
  const Row rows[] = {
      {1280, 1000, {2, 5}},
      {1919, 1400, {2, 5}},   // one pixel short of 3 x 7
      {1920, 1400, {3, 7}},
      {2560, 2000, {4, 10}},  // 4 x 9 is more than 5 % off
      {3200, 2400, {5, 12}},
      {4000, 1000, {2, 5}},   // a wide area does not stretch the picture
      // Too small for any pair near the shape: the best-shaped pair that fits, the larger on a
      // tie (1 x 2 and 1 x 3 are both 20 % off).
      {1366, 768, {1, 3}},
      {640, 400, {1, 2}},
      {640, 200, {1, 1}},
      {300, 100, {1, 1}},     // not even one copy fits
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.width << " x " << row.height);
    EXPECT_EQ(choose_scale(row.width, row.height), row.expected);
  }
}

TEST(WindowScale, EveryChoiceFitsAndKeepsTheShapeWhereThereIsRoom) {
  for (int width = 640; width <= 4000; width += 37) {
    for (int height = 200; height <= 3000; height += 41) {
      const ScalePair pair = choose_scale(width, height);
      ASSERT_LE(pair.x * 640, width) << width << " x " << height;
      ASSERT_LE(pair.y * 200, height) << width << " x " << height;
      if (width >= 1280 && height >= 1000) {
        ASSERT_TRUE(near_screen_shape(pair)) << width << " x " << height;
      }
    }
  }
}

TEST(WindowScale, OpeningSizeIsTheDefaultShrunkToTheDesktop) {
  EXPECT_EQ(opening_scale(3840, 2100), kDefaultScale);  // a large desktop keeps 1280 x 1000
  EXPECT_EQ(opening_scale(1280, 1000), kDefaultScale);
  EXPECT_EQ(opening_scale(1350, 720), (ScalePair{1, 3}));
}

TEST(WindowScale, LetterboxCentresThePicture) {
  struct Row {
    int width, height;
    Letterbox expected;
  };
  const Row rows[] = {
      {1280, 1000, {{2, 5}, 0, 0, 1280, 1000}},
      {1500, 1100, {{2, 5}, 110, 50, 1280, 1000}},
      {1501, 1101, {{2, 5}, 110, 50, 1280, 1000}},
      {2000, 1450, {{3, 7}, 40, 25, 1920, 1400}},
      {600, 150, {{1, 1}, 0, 0, 640, 200}},  // smaller than the bitmap: its corner stays put
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.width << " x " << row.height);
    EXPECT_EQ(letterbox(row.width, row.height), row.expected);
  }
}

}  // namespace
}  // namespace tankora

#else

TEST(WindowScale, NotBuilt) { TANKORA_UNAVAILABLE("the window backend is not built (SDL2 missing)"); }

#endif
