#include "support/golden.h"

#include <cstdlib>
#include <string>

#include "screen/pbm.h"
#include "screen/surface.h"

namespace tankora::testing {

::testing::AssertionResult matches_golden(const Surface& surface, const std::string& name) {
  const std::string path = std::string(TANKORA_SOURCE_DIR) + "/tests/golden/" + name + ".pbm";
  const char* update = std::getenv("TANKORA_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    write_pbm(surface, path);
    return ::testing::AssertionSuccess() << "wrote " << path;
  }
  const auto expected = read_pbm(path);
  if (!expected) return ::testing::AssertionFailure() << "no golden image " << path;
  int differing = 0, first_x = -1, first_y = -1;
  for (int y = 0; y < Surface::kHeight; ++y) {
    for (int x = 0; x < Surface::kWidth; ++x) {
      const std::uint8_t byte = (*expected)[static_cast<std::size_t>(y) * Surface::kRowBytes + x / 8];
      const bool want = (byte >> (7 - x % 8)) & 1;
      if (want != surface.pixel(x, y) && differing++ == 0) first_x = x, first_y = y;
    }
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << name << ": " << differing
                                       << " pixels differ from the golden image, first at ("
                                       << first_x << ", " << first_y << ")";
}

int count_set(const Surface& surface, int left, int top, int right, int bottom) {
  int count = 0;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) count += surface.pixel(x, y) ? 1 : 0;
  return count;
}

}  // namespace tankora::testing
