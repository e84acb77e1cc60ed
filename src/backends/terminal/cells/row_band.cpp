/*
 * Picks the band of grid rows a short terminal shows by finding the first and last rows with
 * content, and copies the frame upward from a given start row.
 */
#include "backends/terminal/cells/row_band.h"

#include <algorithm>

namespace tankora {
namespace {

bool row_holds_anything(const CellFrame& frame, int row) {
  const auto begin = frame.begin() + row * kFrameColumns;
  return std::any_of(begin, begin + kFrameColumns, [](const Cell& cell) { return cell != Cell{}; });
}

}  // namespace

std::optional<int> first_shown_row(const CellFrame& frame, int terminal_rows) {
  if (terminal_rows >= kFrameRows) return 0;
  if (terminal_rows <= 0) return std::nullopt;
  int first = -1;
  int last = -1;
  for (int row = 0; row < kFrameRows; ++row) {
    if (!row_holds_anything(frame, row)) continue;
    if (first < 0) first = row;
    last = row;
  }
  if (last < terminal_rows) return 0;  // nothing, or all of it within the top rows
  if (last - first + 1 > terminal_rows) return std::nullopt;
  // Capping the start keeps the band full: with 24 terminal rows on a 25-row grid and content in
  // rows 3 to 24, min(3, 1) gives 1.
  return std::min(first, kFrameRows - terminal_rows);
}

CellFrame shifted_frame(const CellFrame& frame, int first_row) {
  CellFrame shifted{};
  const auto from = frame.begin() + first_row * kFrameColumns;
  std::copy(from, frame.end(), shifted.begin());
  return shifted;
}

}  // namespace tankora
