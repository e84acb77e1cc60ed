#include "backends/terminal/cells/line_mask.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace tankora {
namespace {

// A reference: find_lines as first written, one pixel at a time along every row and column;
// the cell-at-a-time form must match it on every picture.
namespace reference {

namespace {

constexpr int kWidth = kFrameColumns * 8;
constexpr int kHeight = kFrameRows * 8;

std::size_t cell_of(int x, int y) { return static_cast<std::size_t>((y / 8) * kFrameColumns + x / 8); }
int bit_of(int x, int y) { return 63 - (8 * (y % 8) + x % 8); }

// The picture as pixels, with the runs through each pixel along its row and its column.
class Picture {
 public:
  Picture(const CellGrid& pixels, const TextCells& text) : pixels_(pixels), text_(text) {}

  bool lit(int x, int y) const {
    return x >= 0 && x < kWidth && y >= 0 && y < kHeight &&
           ((pixels_[cell_of(x, y)] >> bit_of(x, y)) & 1) != 0;
  }
  bool in_text(int x, int y) const { return text_[cell_of(x, y)]; }

 private:
  const CellGrid& pixels_;
  const TextCells& text_;
};

// A run of set pixels along a row (horizontal) or a column: its fixed coordinate, its span (from
// its first set pixel to its last, through text) and how many of its pixels are set.
struct Run {
  int along;  // y for a row's run, x for a column's
  int first;
  int last;
  int set;
};

std::vector<Run> runs_of(const Picture& picture, bool horizontal) {
  std::vector<Run> runs;
  const int lines = horizontal ? kHeight : kWidth;
  const int span = horizontal ? kWidth : kHeight;
  for (int a = 0; a < lines; ++a) {
    Run run{a, -1, -1, 0};
    for (int i = 0; i <= span; ++i) {
      const int x = horizontal ? i : a;
      const int y = horizontal ? a : i;
      const bool through_text = i < span && picture.in_text(x, y);
      const bool set = i < span && !through_text && picture.lit(x, y);
      if (set) {
        if (run.first < 0) run.first = i;
        run.last = i;
        ++run.set;
      } else if (!through_text && run.first >= 0) {
        if (run.set >= 2) runs.push_back(run);
        run = Run{a, -1, -1, 0};
      }
    }
  }
  return runs;
}

}  // namespace

CellGrid find_lines(const CellGrid& pixels, const TextCells& text) {
  const Picture picture(pixels, text);
  const std::vector<Run> rows = runs_of(picture, true);
  const std::vector<Run> columns = runs_of(picture, false);
  auto at = [](int x, int y) { return static_cast<std::size_t>(y * kWidth + x); };

  // Whether a run goes on diagonally past its end pixel `end` (`step` -1 at its first pixel, +1
  // at its last), as a slanting line's steps do.
  const auto goes_on = [&](const Run& run, bool horizontal, int end, int step) {
    for (const int side : {-1, 1}) {
      if (horizontal ? picture.lit(end + step, run.along + side)
                     : picture.lit(run.along + side, end + step)) {
        return true;
      }
    }
    return false;
  };
  const auto stops = [&](const Run& run, bool horizontal) {
    return !goes_on(run, horizontal, run.first, -1) && !goes_on(run, horizontal, run.last, 1);
  };
  // Whether a short run stands alone: nothing beside its end pixels either, where a slanting
  // line's steps turn into the next.
  const auto alone = [&](const Run& run, bool horizontal) {
    for (const int end : {run.first, run.last}) {
      for (const int side : {-1, 1}) {
        if (horizontal ? picture.lit(end, run.along + side) : picture.lit(run.along + side, end)) {
          return false;
        }
      }
    }
    return stops(run, horizontal);
  };

  std::vector<unsigned char> line(static_cast<std::size_t>(kWidth * kHeight), 0);
  std::vector<unsigned char> row_ends(line.size(), 0), column_ends(line.size(), 0);
  auto mark = [&](const Run& run, bool horizontal) {
    for (int i = run.first; i <= run.last; ++i) {
      line[horizontal ? at(i, run.along) : at(run.along, i)] = 1;
    }
  };
  for (const Run& r : rows) {
    if (r.set < kLongLine || !stops(r, true)) continue;
    mark(r, true);
    row_ends[at(r.first, r.along)] = row_ends[at(r.last, r.along)] = 1;
  }
  for (const Run& c : columns) {
    if (c.set < kLongLine || !stops(c, false)) continue;
    mark(c, false);
    column_ends[at(c.along, c.first)] = column_ends[at(c.along, c.last)] = 1;
  }
  // Whether (x, y) or one of its eight neighbours is the end of a long line.
  auto near_end = [&](const std::vector<unsigned char>& ends, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const int nx = x + dx, ny = y + dy;
        if (nx >= 0 && nx < kWidth && ny >= 0 && ny < kHeight && ends[at(nx, ny)]) return true;
      }
    }
    return false;
  };
  for (const Run& r : rows) {
    if (r.set >= kLongLine) continue;
    if (alone(r, true) || near_end(column_ends, r.first, r.along) ||
        near_end(column_ends, r.last, r.along)) {
      mark(r, true);
    }
  }
  for (const Run& c : columns) {
    if (c.set >= kLongLine) continue;
    if (alone(c, false) || near_end(row_ends, c.along, c.first) ||
        near_end(row_ends, c.along, c.last)) {
      mark(c, false);
    }
  }

  CellGrid cells{};
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (line[at(x, y)] && picture.lit(x, y)) cells[cell_of(x, y)] |= CellPixels{1} << bit_of(x, y);
    }
  }
  return cells;
}
}  // namespace reference

constexpr int kWidth = kFrameColumns * 8;
constexpr int kHeight = kFrameRows * 8;

// A picture drawn pixel by pixel, with the text cells beside it.
struct Canvas {
  std::vector<bool> lit = std::vector<bool>(kWidth * kHeight, false);
  TextCells text{};

  void set(int x, int y) {
    if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) lit[static_cast<std::size_t>(y * kWidth + x)] = true;
  }
  CellGrid cells() const {
    CellGrid grid{};
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (lit[static_cast<std::size_t>(y * kWidth + x)]) {
          grid[static_cast<std::size_t>((y / 8) * kFrameColumns + x / 8)] |=
              CellPixels{1} << (63 - (8 * (y % 8) + x % 8));
        }
      }
    }
    return grid;
  }
};

// Lines of every length around kLongLine and beyond, along rows and columns, from the picture's
// edges too; stairs of slanting lines with steps short and long; lone pixels; text cells over
// some of it. `noise` sets that share of all pixels at random as well.
Canvas random_canvas(unsigned seed, double noise) {
  std::mt19937 random(seed);
  const auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  const int lengths[] = {1, 2, 3, 7, 8, 9, kLongLine - 2, kLongLine - 1, kLongLine, kLongLine + 1,
                         40, 100, kHeight, kWidth};
  Canvas canvas;
  const int lines = below(40);
  for (int n = 0; n < lines; ++n) {
    const int length = lengths[below(static_cast<int>(std::size(lengths)))];
    const bool horizontal = below(2) == 0;
    // Starts at an edge now and then, and runs off the far edge now and then.
    int x = below(4) == 0 ? 0 : below(kWidth);
    int y = below(4) == 0 ? 0 : below(kHeight);
    if (below(6) == 0) (horizontal ? x : y) = (horizontal ? kWidth : kHeight) - length;
    for (int i = 0; i < length; ++i) horizontal ? canvas.set(x + i, y) : canvas.set(x, y + i);
  }
  const int stairs = below(6);
  for (int n = 0; n < stairs; ++n) {
    int x = below(kWidth), y = below(kHeight);
    const int dy = below(2) == 0 ? 1 : -1;
    const bool flat = below(2) == 0;  // steps along rows, else along columns
    for (int step = 0, steps = 1 + below(20); step < steps; ++step) {
      for (int i = 0, run = 1 + below(30); i < run; ++i) {
        canvas.set(x, y);
        flat ? ++x : y += dy;
      }
      flat ? y += dy : ++x;
    }
  }
  for (int n = 0, lone = below(30); n < lone; ++n) canvas.set(below(kWidth), below(kHeight));
  std::bernoulli_distribution noisy(noise);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (noise > 0 && noisy(random)) canvas.set(x, y);
    }
  }
  for (int n = 0, texts = below(3) == 0 ? 0 : below(200); n < texts; ++n) {
    canvas.text[static_cast<std::size_t>(below(kFrameColumns * kFrameRows))] = true;
  }
  return canvas;
}

void expect_same_as_reference(const Canvas& canvas) {
  const CellGrid pixels = canvas.cells();
  const CellGrid found = find_lines(pixels, canvas.text);
  const CellGrid expected = reference::find_lines(pixels, canvas.text);
  for (std::size_t cell = 0; cell < found.size(); ++cell) {
    ASSERT_EQ(found[cell], expected[cell]) << "cell " << cell % kFrameColumns << ", "
                                           << cell / kFrameColumns;
  }
}

TEST(LineMask, MatchesThePixelByPixelReference) {
  for (const double noise : {0.0, 0.002, 0.05, 0.5, 0.95}) {
    for (unsigned seed = 1; seed <= 150; ++seed) {
      SCOPED_TRACE(testing::Message() << "noise " << noise << ", seed " << seed);
      expect_same_as_reference(random_canvas(seed, noise));
      if (HasFatalFailure()) return;
    }
  }
}

TEST(LineMask, MatchesTheReferenceOnWholePictures) {
  Canvas empty;
  Canvas full;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) full.set(x, y);
  }
  Canvas full_in_text = full;
  for (std::size_t cell = 0; cell < full_in_text.text.size(); cell += 3) full_in_text.text[cell] = true;
  // A frame round the picture's edge, a grid on cell edges, and lines through a row of text.
  Canvas framed;
  for (int x = 0; x < kWidth; ++x) framed.set(x, 0), framed.set(x, kHeight - 1), framed.set(x, 96);
  for (int y = 0; y < kHeight; ++y) framed.set(0, y), framed.set(kWidth - 1, y), framed.set(320, y);
  for (int x = 0; x < kWidth; x += 8) framed.set(x, 50);
  for (int column = 10; column < 30; ++column) framed.text[12 * kFrameColumns + column] = true;
  for (const Canvas* canvas : {&empty, &full, &full_in_text, &framed}) {
    expect_same_as_reference(*canvas);
  }
}

}  // namespace
}  // namespace tankora
