// The terminal picture chooses its factors for the room it has by the shared rule.

#include <gtest/gtest.h>

#include "backends/terminal/picture/picture_scale.h"
#include "support/scale_areas.h"

namespace tankora {
namespace {

TEST(PictureScale, ChoosesByTheSharedRule) {
  for (const PixelArea area : scale_test_areas()) {
    ASSERT_EQ(choose_picture_factors(PixelSize{area.width, area.height}),
              choose_scale_pair(area.width, area.height))
        << area.width << " x " << area.height;
  }
}

}  // namespace
}  // namespace tankora
