/*
 * Checks the surface's display state, its pixel storage and its round trip through a PBM file. The
 * drawing operations are legal only between set_up_display and restore_start_up_mode, and one
 * table of operations is run on both sides of that span. Direct pixel access with set_pixel works
 * without the set-up, which lets the storage tests skip it. The version is compared only for being
 * different after a change, so no test relies on how far it moves.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <unistd.h>

#include "core/run_end.h"
#include "screen/pbm.h"
#include "screen/surface.h"
#include "support/raised_error.h"
#include "support/surface_ascii.h"

namespace tankora {
namespace {

using testing::error_of;

// The tests need this only as some pattern for fill; none of them compares the filled pixels.
constexpr std::array<std::uint8_t, 4> kHalftone{0xAA, 0xAA, 0x55, 0x55};

struct Operation {
  const char* name;
  std::function<void(Surface&)> run;
};

// Both legality tests run this table, so a new operation that needs graphics mode belongs here.
// The fill with its start off the screen is listed separately because it must raise the same error
// as the one on the screen.
const Operation kOperations[] = {
    {"draw line", [](Surface& s) { s.draw_line(at(0, 0), at(10, 10)); }},
    {"draw line of singles", [](Surface& s) { s.draw_line(SinglePoint{0, 0}, SinglePoint{1, 1}); }},
    {"draw box", [](Surface& s) { s.draw_box(at(0, 0), at(10, 10)); }},
    {"draw box of singles", [](Surface& s) { s.draw_box(SinglePoint{0, 0}, SinglePoint{1, 1}); }},
    {"fill", [](Surface& s) { s.fill(at(5, 5), kHalftone); }},
    {"fill off the screen", [](Surface& s) { s.fill(at(5, -5), kHalftone); }},
    {"clear", [](Surface& s) { s.clear(); }},
    {"reset viewport", [](Surface& s) { s.reset_viewport(); }},
    {"set world window", [](Surface& s) { s.set_world_window(-90, 168, 550, -32); }},
    {"reset world window", [](Surface& s) { s.reset_world_window(); }},
    {"invert cell rows", [](Surface& s) { s.invert_cell_rows(1, 1, 0, 7); }},
};

TEST(SurfaceTest, EveryOperationBeforeTheSetUpIsIllegal) {
  for (const Operation& operation : kOperations) {
    SCOPED_TRACE(operation.name);
    // A fresh surface for each operation keeps one from changing the state the next one meets.
    Surface surface;
    EXPECT_EQ(error_of([&] { operation.run(surface); }), ErrorCode::kIllegalFunctionCall);
    EXPECT_TRUE(set_pixels(surface).empty());
  }
}

TEST(SurfaceTest, EveryOperationAfterTheStartUpModeIsBackIsIllegal) {
  for (const Operation& operation : kOperations) {
    SCOPED_TRACE(operation.name);
    Surface surface;
    surface.set_up_display();
    surface.restore_start_up_mode();
    EXPECT_EQ(error_of([&] { operation.run(surface); }), ErrorCode::kIllegalFunctionCall);
  }
}

TEST(SurfaceTest, SetUpGivesAClearScreenAndTheDefaultDrawingState) {
  Surface surface;
  // Set before the set-up, so the empty screen expected below shows that set_up_display clears old
  // pixels.
  surface.set_pixel(3, 3, true);
  const auto version = surface.version();
  surface.set_up_display();
  EXPECT_TRUE(surface.graphics_mode());
  EXPECT_TRUE(set_pixels(surface).empty());
  EXPECT_EQ(surface.last_point(), at(320, 100));
  EXPECT_EQ(surface.viewport(), kScreenRect);
  EXPECT_FALSE(surface.world_window_in_force());
  EXPECT_EQ(surface.foreground_colour(), 1);
  EXPECT_EQ(surface.background_colour(), 0);
  EXPECT_NE(surface.version(), version);
}

TEST(SurfaceTest, ClearEmptiesTheScreenAndCentresTheLastPoint) {
  Surface surface;
  surface.set_up_display();
  // The box also moves the last point to (639,199), so clear has to bring it back to the centre.
  surface.draw_box(at(0, 0), at(639, 199));
  surface.fill(at(1, 1), kHalftone);
  surface.clear();
  EXPECT_TRUE(set_pixels(surface).empty());
  EXPECT_EQ(surface.last_point(), at(320, 100));
}

TEST(SurfaceTest, RestoringTheStartUpModeNeverFails) {
  Surface never_set_up;
  EXPECT_NO_THROW(never_set_up.restore_start_up_mode());
  Surface surface;
  surface.set_up_display();
  surface.draw_line(at(0, 0), at(639, 199));
  surface.restore_start_up_mode();
  EXPECT_FALSE(surface.graphics_mode());
  EXPECT_TRUE(set_pixels(surface).empty());
}

TEST(SurfaceTest, PixelsSitInRowsOfEightyBytesLeftmostInBitSeven) {
  Surface surface;
  surface.set_pixel(0, 0, true);
  // Pixel 9 is byte 9 / 8 = 1, bit 7 - 9 % 8 = 6, hence 0x40 below. Pixel (639,199) falls in byte
  // 199 * 80 + 79 = 15999, bit 0.
  surface.set_pixel(9, 0, true);
  surface.set_pixel(639, 199, true);
  EXPECT_EQ(surface.bytes()[0], 0x80);
  EXPECT_EQ(surface.bytes()[1], 0x40);
  EXPECT_EQ(surface.bytes()[Surface::kByteCount - 1], 0x01);
  EXPECT_TRUE(surface.pixel(9, 0));
  surface.set_pixel(9, 0, false);
  EXPECT_EQ(surface.row_bytes(0)[1], 0x00);
}

TEST(SurfaceTest, InvertingCellRowsFlipsExactlyThosePixels) {
  Surface surface;
  surface.set_up_display();
  surface.draw_line(at(0, 5), at(20, 5));
  surface.draw_line(at(5, 0), at(5, 2));
  const auto before = surface.version();
  // Cell (1,1) holds pixels 0 to 7 of rows 0 to 7, and only its rows 4 to 7 flip. Row 5 had the
  // line through it, so its first eight pixels go dark while pixels 8 to 20 stay.
  surface.invert_cell_rows(1, 1, 4, 7);
  EXPECT_EQ(to_ascii(surface, 0, 0, 9, 8),
            ".....#....\n"
            ".....#....\n"
            ".....#....\n"
            "..........\n"
            "########..\n"
            "........##\n"
            "########..\n"
            "########..\n"
            "..........\n");
  EXPECT_NE(surface.version(), before);
  EXPECT_EQ(surface.last_point(), at(5, 2));
  // Inverting twice restores the picture: 21 pixels of the horizontal line and 3 of the vertical
  // one, which do not meet.
  surface.invert_cell_rows(1, 1, 4, 7);
  EXPECT_EQ(set_pixels(surface).size(), 21u + 3u);

  // The last cell of the screen, the whole cell.
  surface.invert_cell_rows(25, 80, 0, 7);
  // Text rows and columns count from 1: x starts at (80 - 1) * 8 = 632 and y at (25 - 1) * 8 =
  // 192.
  EXPECT_EQ(count_set(surface, {632, 192, 639, 199}), 64);
  EXPECT_EQ(set_pixels(surface).size(), 21u + 3u + 64u);
}

TEST(SurfaceTest, InvertingOutsideTheTextGridIsIllegal) {
  struct Case {
    int row, column, first, last;
  };
  const Case cases[] = {{0, 1, 0, 7},  {26, 1, 0, 7},  {1, 0, 0, 7},
                        {1, 81, 0, 7}, {1, 1, -1, 7}, {1, 1, 0, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.row << "," << c.column << " rows " << c.first << "-"
                                      << c.last);
    Surface surface;
    surface.set_up_display();
    EXPECT_EQ(error_of([&] { surface.invert_cell_rows(c.row, c.column, c.first, c.last); }),
              ErrorCode::kIllegalFunctionCall);
    // The range check has to come before the first write, so that a refused call leaves no partly
    // inverted cell.
    EXPECT_TRUE(set_pixels(surface).empty());
  }
}

TEST(SurfaceTest, DrawingMarksTheSurfaceChanged) {
  Surface surface;
  surface.set_up_display();
  auto version = surface.version();
  surface.draw_line(at(1, 1), at(30, 9));
  EXPECT_NE(surface.version(), version);
  version = surface.version();
  surface.draw_box(at(0, 0), at(40, 40));
  EXPECT_NE(surface.version(), version);
  version = surface.version();
  surface.fill(at(20, 30), kHalftone);
  EXPECT_NE(surface.version(), version);
}

TEST(PbmTest, WritesTheSurfaceAsP4AndReadsItBack) {
  Surface surface;
  surface.set_up_display();
  surface.draw_box(at(20, 20), at(619, 179));
  surface.draw_line(at(0, 0), at(639, 199));
  // The process number keeps test processes running at the same time from writing to one file.
  const std::string name = "tankora_pbm_" + std::to_string(::getpid()) + ".pbm";
  const auto path = (std::filesystem::temp_directory_path() / name).string();
  write_pbm(surface, path);
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses around the first iterator are needed; without them this would declare a
  // function.
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(file.substr(0, 11), "P4\n640 200\n");
  // The header takes 3 + 8 = 11 bytes, followed by 200 rows of 80 bytes. This must be an ASSERT
  // because file[11] is read next.
  ASSERT_EQ(file.size(), 11u + 16000u);
  // A set pixel is a 1 bit, shown black by viewers; rows are the surface's own bytes.
  EXPECT_EQ(static_cast<std::uint8_t>(file[11]), 0x80);

  const auto bits = read_pbm(path);
  ASSERT_TRUE(bits.has_value());
  EXPECT_TRUE(std::equal(bits->begin(), bits->end(), surface.bytes().begin()));
  std::filesystem::remove(path);
  // A missing file is an empty result when reading, while a path that cannot be written throws.
  EXPECT_FALSE(read_pbm(path).has_value());
  EXPECT_THROW(write_pbm(surface, "/nonexistent-directory/x.pbm"), std::runtime_error);
}

}  // namespace
}  // namespace tankora
