/*
 * Compares a surface pixel by pixel with a stored PBM image and describes the differences as text.
 * matches_golden counts them over the whole screen and picks the first rows that differ, row_diff
 * draws those rows, and both read the packed image through golden_pixel.
 */
#include "support/golden.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "screen/pbm.h"
#include "screen/surface.h"

namespace tankora::testing {

namespace {

// Rows shown in a failure message, and the columns shown of each, around its differences.
constexpr int kRowsShown = 4;
constexpr int kColumnsShown = 96;
// Matching columns kept on each side of the differences, as far as the screen edge and
// kColumnsShown allow.
constexpr int kMargin = 8;

// The leftmost pixel is the highest bit of its byte: x = 10 is byte 1, shifted right by 5. The
// bytes must hold kRowBytes for each row up to y.
bool golden_pixel(const std::vector<std::uint8_t>& bytes, int x, int y) {
  const std::uint8_t byte = bytes[static_cast<std::size_t>(y) * Surface::kRowBytes + x / 8];
  return ((byte >> (7 - x % 8)) & 1) != 0;
}

// Row y of the golden and of the surface, '#' set and '.' clear, with '^' under each difference,
// over the columns around the row's differences.
std::string row_diff(const std::vector<std::uint8_t>& golden, const Surface& surface, int y) {
  int first = Surface::kWidth, last = -1;
  for (int x = 0; x < Surface::kWidth; ++x) {
    if (golden_pixel(golden, x, y) != surface.pixel(x, y)) {
      first = std::min(first, x);
      last = x;
    }
  }
  const int left = std::max(0, first - kMargin);
  // The right end is inclusive. With differences from 100 to 300, left is 92 and right is min(639,
  // 308, 187) = 187, so 96 columns are shown and later differences in the row are left out.
  const int right = std::min({Surface::kWidth - 1, last + kMargin, left + kColumnsShown - 1});
  std::string want, got, marks;
  for (int x = left; x <= right; ++x) {
    const bool w = golden_pixel(golden, x, y), g = surface.pixel(x, y);
    want += w ? '#' : '.';
    got += g ? '#' : '.';
    marks += w != g ? '^' : ' ';
  }
  std::ostringstream out;
  out << "row " << y << ", x " << left << ".." << right << ":\n  golden " << want << "\n  actual "
      << got << "\n         " << marks << "\n";
  return out.str();
}

}  // namespace

::testing::AssertionResult matches_golden(const Surface& surface, const std::string& name) {
  const std::string path = std::string(TANKORA_SOURCE_DIR) + "/tests/golden/" + name + ".pbm";
  const char* update = std::getenv("TANKORA_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    write_pbm(surface, path);
    return ::testing::AssertionSuccess() << "wrote " << path;
  }
  const auto expected = read_pbm(path);
  if (!expected) return ::testing::AssertionFailure() << "no golden image " << path;
  long differing = 0;
  std::vector<int> rows;
  for (int y = 0; y < Surface::kHeight; ++y) {
    bool row_differs = false;
    for (int x = 0; x < Surface::kWidth; ++x) {
      if (golden_pixel(*expected, x, y) != surface.pixel(x, y)) {
        ++differing;
        row_differs = true;
      }
    }
    // Counting goes on after the list of rows is full, so the total covers the whole screen.
    if (row_differs && rows.size() < kRowsShown) rows.push_back(y);
  }
  if (differing == 0) return ::testing::AssertionSuccess();

  auto failure = ::testing::AssertionFailure();
  failure << name << ": " << differing << " pixels differ from the golden image\n";
  for (const int y : rows) failure << row_diff(*expected, surface, y);
  const std::filesystem::path actual = std::filesystem::absolute("golden-actual") / (name + ".pbm");
  try {
    std::filesystem::create_directories(actual.parent_path());
    write_pbm(surface, actual.string());
    failure << "the surface is in " << actual.string();
  } catch (const std::exception& error) {
    // A failed write is added to the message instead of escaping, which would lose the differences
    // already described.
    failure << "the surface could not be written to " << actual.string() << ": " << error.what();
  }
  return failure;
}

}  // namespace tankora::testing
