#include "backends/terminal/cells/halftone.h"

#include <cstddef>
#include <cstdint>

#include "screen/fill_tile.h"
#include "screen/surface.h"

namespace tankora {
namespace {

constexpr int kWords = Surface::kWidth / 64;  // a pixel row in 64-bit words, leftmost pixel first
constexpr int kRows = Surface::kHeight;

using Row = std::array<std::uint64_t, kWords>;
using Plane = std::array<Row, kRows>;

// Each pixel takes the value of the pixel k columns to its right (off the row: clear).
Row from_right(const Row& r, int k) {
  Row out{};
  for (int w = 0; w < kWords; ++w) {
    out[w] = r[w] << k;
    if (w + 1 < kWords) out[w] |= r[w + 1] >> (64 - k);
  }
  return out;
}

// Each pixel takes the value of the pixel k columns to its left.
Row from_left(const Row& r, int k) {
  Row out{};
  for (int w = 0; w < kWords; ++w) {
    out[w] = r[w] >> k;
    if (w > 0) out[w] |= r[w - 1] << (64 - k);
  }
  return out;
}

Row operator&(Row a, const Row& b) {
  for (int w = 0; w < kWords; ++w) a[w] &= b[w];
  return a;
}
Row operator|(Row a, const Row& b) {
  for (int w = 0; w < kWords; ++w) a[w] |= b[w];
  return a;
}
Row operator~(Row a) {
  for (auto& w : a) w = ~w;
  return a;
}

const Row& row_at(const Plane& p, int y) {
  static const Row kNone{};
  return y >= 0 && y < kRows ? p[static_cast<std::size_t>(y)] : kNone;
}

// Pixels that belong to a horizontal run of at least four: a line. A tile pixel beside a frame's
// double line makes a run of three with it, and stays out.
Plane horizontal_runs(const Plane& p) {
  Plane out{};
  for (int y = 0; y < kRows; ++y) {
    const Row& r = p[y];
    const Row starts = r & from_right(r, 1) & from_right(r, 2) & from_right(r, 3);
    out[y] = starts | from_left(starts, 1) | from_left(starts, 2) | from_left(starts, 3);
  }
  return out;
}

// Pixels that belong to a vertical run of at least four.
Plane vertical_runs(const Plane& p) {
  Plane starts{};
  for (int y = 0; y < kRows; ++y) {
    starts[y] = p[y] & row_at(p, y + 1) & row_at(p, y + 2) & row_at(p, y + 3);
  }
  Plane out{};
  for (int y = 0; y < kRows; ++y) {
    out[y] = starts[y] | row_at(starts, y - 1) | row_at(starts, y - 2) | row_at(starts, y - 3);
  }
  return out;
}

Plane masked(const Plane& p, const Plane& away) {
  Plane out{};
  for (int y = 0; y < kRows; ++y) out[y] = p[y] & ~away[y];
  return out;
}

// The fill tile's pixels on row y, anchored to the screen: its byte for y mod 4 in every byte.
Row tile_row(int y) {
  const std::uint64_t byte = kFillTile[static_cast<std::size_t>(y) % kFillTile.size()];
  Row r{};
  for (auto& w : r) w = byte * 0x0101010101010101ull;
  return r;
}

}  // namespace

HalftoneCells find_halftone(const Surface& surface) {
  Plane set{};
  for (int y = 0; y < kRows; ++y) {
    const std::uint8_t* bytes = surface.row_bytes(y);
    for (int w = 0; w < kWords; ++w) {
      std::uint64_t word = 0;
      for (int b = 0; b < 8; ++b) word = (word << 8) | bytes[w * 8 + b];
      set[y][w] = word;
    }
  }
  // Lines across first; lines down among what is left, since a pair of tile rows over a frame's
  // top edge would otherwise run down into it.
  const Plane across = horizontal_runs(set);
  const Plane down = vertical_runs(masked(set, across));

  Plane tile{};
  for (int y = 0; y < kRows; ++y) {
    const Row& r = set[y];
    const Row pair = row_at(set, y ^ 1);
    tile[y] = r & tile_row(y) & pair & (from_right(r, 2) | from_left(r, 2)) & ~across[y] & ~down[y];
  }

  Plane marks{};
  Plane area{};
  for (int y = 0; y < kRows; ++y) {
    const Row near_down = tile[y] | row_at(tile, y - 1) | row_at(tile, y + 1);
    const Row& d = down[y];
    const Row thin_down = d & ~from_left(d, 1) & ~from_right(d, 1);
    const Row outline_down =
        thin_down & ((from_left(near_down, 1) & ~from_right(set[y], 1)) |
                     (from_right(near_down, 1) & ~from_left(set[y], 1)));

    auto near_across = [&tile](int row) {
      const Row& t = row_at(tile, row);
      return t | from_left(t, 1) | from_right(t, 1);
    };
    const Row thin_across = across[y] & ~row_at(across, y - 1) & ~row_at(across, y + 1);
    const Row outline_across =
        thin_across & ((near_across(y - 1) & ~row_at(set, y + 1)) |
                       (near_across(y + 1) & ~row_at(set, y - 1)));

    const Row outline = outline_down | outline_across;
    marks[y] = tile[y] | outline;
    // The tile's gaps are the clear pixels beside its own; a line beside it is not the shadow's.
    area[y] = tile[y] | ((from_left(tile[y], 1) | from_right(tile[y], 1)) & ~set[y]) | outline;
  }

  HalftoneCells cells;
  for (int row = 0; row < kFrameRows; ++row) {
    for (int column = 0; column < kFrameColumns; ++column) {
      CellPixels m = 0;
      CellPixels a = 0;
      const int word = column / 8;
      const int shift = 56 - 8 * (column % 8);
      for (int y = row * 8; y < row * 8 + 8; ++y) {
        m = (m << 8) | ((marks[y][word] >> shift) & 0xFF);
        a = (a << 8) | ((area[y][word] >> shift) & 0xFF);
      }
      const auto at = static_cast<std::size_t>(row * kFrameColumns + column);
      cells.marks[at] = m;
      cells.area[at] = a;
    }
  }
  return cells;
}

}  // namespace tankora
