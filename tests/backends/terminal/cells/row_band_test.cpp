// Which rows of the text grid a terminal of fewer than 25 rows shows.

#include <gtest/gtest.h>

#include <initializer_list>

#include "backends/terminal/cells/row_band.h"

namespace tankora {
namespace {

// A frame with an "x" in column 1 of each given row (from 1).
CellFrame frame_with_rows(std::initializer_list<int> rows) {
  CellFrame frame{};
  for (const int row : rows) frame[static_cast<std::size_t>((row - 1) * kFrameColumns)] = Cell{U'x'};
  return frame;
}

TEST(RowBand, ShowsTheRowsThatHoldAnything) {
  struct Row {
    const char* name;
    std::initializer_list<int> used;
    int terminal_rows;
    std::optional<int> first;  // from 0
  };
  const Row rows[] = {
      {"a blank screen", {}, 24, 0},
      {"rows 2 to 24 in 24: from row 1", {2, 24}, 24, 0},
      {"row 25 used: down by one", {2, 25}, 24, 1},
      {"every row used", {1, 25}, 24, std::nullopt},
      {"low content stays at the grid's end", {5, 25}, 24, 1},
      {"ten rows in ten", {3, 12}, 10, 2},
      {"the last ten rows in ten", {20, 25}, 10, 15},
      {"eleven rows in ten", {3, 13}, 10, std::nullopt},
      {"the title's rows in ten", {2, 23}, 10, std::nullopt},
      {"one row at the bottom in one", {25}, 1, 24},
      {"a full terminal shows from row 1", {1, 25}, 25, 0},
      {"a taller one too", {25}, 40, 0},
      {"no rows at all", {}, 0, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(first_shown_row(frame_with_rows(row.used), row.terminal_rows), row.first);
  }
}

TEST(RowBand, AReversedBlankIsContent) {
  CellFrame frame{};
  frame[24 * kFrameColumns + 10] = Cell{U' ', CellStyle::kReverse};  // the entry's cursor mark
  EXPECT_EQ(first_shown_row(frame, 24), 1);
}

TEST(RowBand, ShiftedFrameStartsAtTheBand) {
  const CellFrame frame = frame_with_rows({2, 25});
  const CellFrame shifted = shifted_frame(frame, 1);
  EXPECT_EQ(shifted[0].symbol, U'x');                       // grid row 2 at the top
  EXPECT_EQ(shifted[23 * kFrameColumns].symbol, U'x');      // grid row 25 on terminal row 24
  EXPECT_EQ(shifted[24 * kFrameColumns].symbol, U' ');      // past the grid: blank
  EXPECT_EQ(shifted_frame(frame, 0), frame);
}

}  // namespace
}  // namespace tankora
