#include "backends/terminal/cells/line_mask.h"

#include <vector>

namespace tankora {
namespace {

constexpr int kWidth = kFrameColumns * 8;
constexpr int kHeight = kFrameRows * 8;

std::size_t cell_of(int x, int y) { return static_cast<std::size_t>((y / 8) * kFrameColumns + x / 8); }
int bit_of(int x, int y) { return 63 - (8 * (y % 8) + x % 8); }

// Whether pixel (x, y) of a picture held as cells is set; false outside the picture.
bool lit(const CellGrid& grid, int x, int y) {
  return x >= 0 && x < kWidth && y >= 0 && y < kHeight &&
         ((grid[cell_of(x, y)] >> bit_of(x, y)) & 1) != 0;
}
void set_pixel(CellGrid& grid, int x, int y) { grid[cell_of(x, y)] |= CellPixels{1} << bit_of(x, y); }

// A run of set pixels along a row (horizontal) or a column: its fixed coordinate, its span (from
// its first set pixel to its last, through text) and how many of its pixels are set.
struct Run {
  int along;  // y for a row's run, x for a column's
  int first;
  int last;
  int set;
};

// The pixels of a cell on one pixel row (horizontal) or one pixel column: bit 63 is the cell's
// top left pixel, rows of 8 from the top.
CellPixels cell_line_mask(bool horizontal, int line_in_cell) {
  return horizontal ? CellPixels{0xFF} << (8 * (7 - line_in_cell))
                    : CellPixels{0x0101010101010101} << (7 - line_in_cell);
}

std::vector<Run> runs_of(const CellGrid& pixels, const TextCells& text, bool horizontal) {
  std::vector<Run> runs;
  const int lines = horizontal ? kHeight : kWidth;
  const int span = horizontal ? kWidth : kHeight;
  for (int a = 0; a < lines; ++a) {
    const CellPixels line_mask = cell_line_mask(horizontal, a % 8);
    Run run{a, -1, -1, 0};
    const auto end_run = [&] {
      if (run.first >= 0) {
        if (run.set >= 2) runs.push_back(run);
        run = Run{a, -1, -1, 0};
      }
    };
    // A cell at a time: text lets a run go on, a cell with nothing on this line ends one.
    for (int i = 0; i < span; i += 8) {
      const std::size_t cell = horizontal ? cell_of(i, a) : cell_of(a, i);
      if (text[cell]) continue;
      const CellPixels on_line = pixels[cell] & line_mask;
      if (on_line == 0) {
        end_run();
        continue;
      }
      for (int j = i; j < i + 8; ++j) {
        const int bit = horizontal ? bit_of(j, a) : bit_of(a, j);
        if (((on_line >> bit) & 1) != 0) {
          if (run.first < 0) run.first = j;
          run.last = j;
          ++run.set;
        } else {
          end_run();
        }
      }
    }
    end_run();
  }
  return runs;
}

// Whether a run goes on diagonally past its end pixel `end` (`step` -1 at its first pixel, +1
// at its last), as a slanting line's steps do.
bool goes_on(const CellGrid& pixels, const Run& run, bool horizontal, int end, int step) {
  for (const int side : {-1, 1}) {
    if (horizontal ? lit(pixels, end + step, run.along + side)
                   : lit(pixels, run.along + side, end + step)) {
      return true;
    }
  }
  return false;
}

bool stops(const CellGrid& pixels, const Run& run, bool horizontal) {
  return !goes_on(pixels, run, horizontal, run.first, -1) &&
         !goes_on(pixels, run, horizontal, run.last, 1);
}

// Whether a short run stands alone: nothing beside its end pixels either, where a slanting
// line's steps turn into the next.
bool alone(const CellGrid& pixels, const Run& run, bool horizontal) {
  for (const int end : {run.first, run.last}) {
    for (const int side : {-1, 1}) {
      if (horizontal ? lit(pixels, end, run.along + side) : lit(pixels, run.along + side, end)) {
        return false;
      }
    }
  }
  return stops(pixels, run, horizontal);
}

// Whether (x, y) or one of its eight neighbours is set in `ends`.
bool near_end(const CellGrid& ends, int x, int y) {
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      if (lit(ends, x + dx, y + dy)) return true;
    }
  }
  return false;
}

// The lines' pixels, put straight into the cells, and the long lines' end pixels, one bit a
// pixel, one set for the rows' lines and one for the columns'.
class LineCells {
 public:
  explicit LineCells(const CellGrid& pixels) : pixels_(pixels) {}

  // The runs of kLongLine pixels or more that stop at both ends.
  void mark_long(const std::vector<Run>& runs, bool horizontal) {
    CellGrid& ends = horizontal ? row_ends_ : column_ends_;
    for (const Run& run : runs) {
      if (run.set < kLongLine || !stops(pixels_, run, horizontal)) continue;
      mark(run, horizontal);
      if (horizontal) {
        set_pixel(ends, run.first, run.along);
        set_pixel(ends, run.last, run.along);
      } else {
        set_pixel(ends, run.along, run.first);
        set_pixel(ends, run.along, run.last);
      }
    }
  }
  // The shorter runs that stand alone or end at a long line the other way (a tick on an axis).
  void mark_short(const std::vector<Run>& runs, bool horizontal) {
    const CellGrid& across = horizontal ? column_ends_ : row_ends_;
    for (const Run& run : runs) {
      if (run.set >= kLongLine) continue;
      const bool at_line = horizontal ? near_end(across, run.first, run.along) ||
                                            near_end(across, run.last, run.along)
                                      : near_end(across, run.along, run.first) ||
                                            near_end(across, run.along, run.last);
      if (alone(pixels_, run, horizontal) || at_line) mark(run, horizontal);
    }
  }
  const CellGrid& cells() const { return cells_; }

 private:
  void mark(const Run& run, bool horizontal) {
    for (int i = run.first; i <= run.last; ++i) {
      const int x = horizontal ? i : run.along;
      const int y = horizontal ? run.along : i;
      if (lit(pixels_, x, y)) set_pixel(cells_, x, y);
    }
  }

  const CellGrid& pixels_;
  CellGrid cells_{};
  CellGrid row_ends_{};
  CellGrid column_ends_{};
};

}  // namespace

CellGrid find_lines(const CellGrid& pixels, const TextCells& text) {
  const std::vector<Run> rows = runs_of(pixels, text, true);
  const std::vector<Run> columns = runs_of(pixels, text, false);
  LineCells lines(pixels);
  lines.mark_long(rows, true);
  lines.mark_long(columns, false);
  lines.mark_short(rows, true);
  lines.mark_short(columns, false);
  return lines.cells();
}

}  // namespace tankora
