// The whole-factor enlargement of the window: the shared rule, the opening size and where the
// picture lands.

#include <gtest/gtest.h>

#include "support/unavailable.h"

#ifdef TANKORA_HAVE_WINDOW

#include "backends/window/window_scale.h"
#include "support/scale_areas.h"

namespace tankora {
namespace {

// The window, and the page that calls the same function, choose by the shared rule.
TEST(WindowScale, ChoosesByTheSharedRule) {
  for (const PixelArea area : scale_test_areas()) {
    ASSERT_EQ(choose_scale(area.width, area.height),
              choose_scale_pair(area.width, area.height).value_or(ScalePair{1, 1}))
        << area.width << " x " << area.height;
  }
  EXPECT_EQ(choose_scale(1280, 720), (ScalePair{1, 2}));  // a laptop's page: 640 x 400
  EXPECT_EQ(choose_scale(300, 100), (ScalePair{1, 1}));   // not even one copy fits
}

TEST(WindowScale, OpeningSizeIsTheDefaultShrunkToTheDesktop) {
  EXPECT_EQ(opening_scale(3840, 2100), kDefaultScale);  // a large desktop keeps 1280 x 1000
  EXPECT_EQ(opening_scale(1280, 1000), kDefaultScale);
  EXPECT_EQ(opening_scale(1350, 720), (ScalePair{1, 2}));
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
