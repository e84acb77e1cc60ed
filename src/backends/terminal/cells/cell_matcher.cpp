#include "backends/terminal/cells/cell_matcher.h"

#include <array>
#include <bit>
#include <vector>

#include "backends/terminal/cells/halftone.h"
#include "backends/terminal/cells/line_mask.h"
#include "screen/surface.h"

namespace tankora {
namespace {

constexpr CellPixels kLowerHalf = 0x00000000FFFFFFFFull;
constexpr std::size_t kNearestCacheLimit = 4096;

// Codes that share a glyph show the one met first: the printable ASCII range, then the rest of
// the upper half, then the control-code pictures; NUL and 255 are blanks like the space.
std::vector<std::uint8_t> codes_by_preference() {
  std::vector<std::uint8_t> codes;
  for (int c = 32; c <= 126; ++c) codes.push_back(static_cast<std::uint8_t>(c));
  for (int c = 128; c <= 254; ++c) codes.push_back(static_cast<std::uint8_t>(c));
  for (int c = 1; c <= 31; ++c) codes.push_back(static_cast<std::uint8_t>(c));
  codes.push_back(127);
  codes.push_back(0);
  codes.push_back(255);
  return codes;
}

bool whole_rows(CellPixels pixels) {
  for (int y = 0; y < 8; ++y) {
    const auto row = static_cast<std::uint8_t>(pixels >> (56 - 8 * y));
    if (row != 0 && row != 0xFF) return false;
  }
  return true;
}

// A line two pixels thick whose pixels fall on both sides of a cell boundary would show as two
// lines side by side; its pixels in the cell on the left (or above) are dropped so that it
// shows once. Only straight lines' pixels (find_lines) count: a steep stretch of the trend line
// beside a boundary keeps both sides.
constexpr CellPixels kLeftColumn = 0x8080808080808080ull;
constexpr CellPixels kRightColumn = 0x0101010101010101ull;
constexpr CellPixels kTopRow = 0xFF00000000000000ull;
constexpr CellPixels kBottomRow = 0x00000000000000FFull;
constexpr CellPixels kSecondLeftColumn = 0x4040404040404040ull;
constexpr CellPixels kSecondRightColumn = 0x0202020202020202ull;
constexpr CellPixels kSecondTopRow = 0x00FF000000000000ull;
constexpr CellPixels kSecondBottomRow = 0x000000000000FF00ull;
constexpr int kSharedLine = 6;
// Pixels left in a shadow's cell that are no line of a frame.
constexpr int kStrayPixels = 3;
constexpr int kMostOfACell = 48;

}  // namespace

CellPixels CellMatcher::pixels_of(const Glyph& glyph) {
  CellPixels m = 0;
  for (std::uint8_t row : glyph) m = (m << 8) | row;
  return m;
}

CellMatcher::CellMatcher(GlyphOf glyph_of, UnicodeOf unicode_of, DotStyle dots, GlyphCodes which)
    : dots_(which == GlyphCodes::kAsciiOnly ? DotStyle::kStrokes : dots) {
  const std::vector<std::uint8_t> codes = codes_by_preference();
  // Plain glyphs win over the cursor forms of other glyphs with the same pixels.
  for (CellStyle style : {CellStyle::kPlain, CellStyle::kReverse, CellStyle::kUnderline}) {
    for (std::uint8_t code : codes) {
      if (which == GlyphCodes::kAsciiOnly && (code < 32 || code > 126)) continue;
      CellPixels pixels = pixels_of(glyph_of(code));
      if (style == CellStyle::kReverse) pixels = ~pixels;
      if (style == CellStyle::kUnderline) pixels ^= kLowerHalf;
      const char32_t symbol = code == 32 ? U' ' : unicode_of(code);
      // An ASCII glyph of whole pixel rows only (the underscore) is as much a line as a
      // character; the program draws lines far more often than it prints one, so lines win.
      if (symbol > U' ' && symbol < 0x80 && style == CellStyle::kPlain && whole_rows(pixels)) continue;
      glyphs_.insert(pixels, Cell{symbol, style});
    }
  }
}

ShapedCell CellMatcher::shaped(CellPixels pixels, Openings open, CellPixels lines) const {
  if (const std::optional<Cell> found = glyphs_.find(pixels)) return {*found, CellKind::kText};
  const ShapeKey key{pixels, lines, open};
  if (auto found = nearest_.find(key); found != nearest_.end()) return found->second;
  const ShapedCell cell = shape_cell(pixels, dots_, open, lines);
  if (nearest_.size() >= kNearestCacheLimit) nearest_.clear();
  nearest_.emplace(key, cell);
  return cell;
}

namespace {

constexpr std::size_t kCells = kFrameColumns * kFrameRows;

std::size_t cell_at(int row, int column) {
  return static_cast<std::size_t>(row * kFrameColumns + column);
}

// The 64 pixels of every cell, one byte per pixel row from the top.
CellGrid cell_pixels(const Surface& surface) {
  CellGrid cells{};
  for (int row = 0; row < kFrameRows; ++row) {
    for (int column = 0; column < kFrameColumns; ++column) {
      CellPixels pixels = 0;
      for (int y = 0; y < 8; ++y) pixels = (pixels << 8) | surface.row_bytes(row * 8 + y)[column];
      cells[cell_at(row, column)] = pixels;
    }
  }
  return cells;
}

// The straight lines' pixels (find_lines) of the drawing: the cells that are no glyph, without
// their halftone, beside the printed characters (a blank cell is no text that a line could pass
// behind).
CellGrid straight_lines(const CellGrid& cells, const GlyphTable& glyphs,
                        const HalftoneCells& halftone) {
  TextCells printed{};
  CellGrid drawing{};
  for (std::size_t i = 0; i < kCells; ++i) {
    printed[i] = cells[i] != 0 && glyphs.contains(cells[i]);
    drawing[i] = glyphs.contains(cells[i]) ? 0 : cells[i] & ~halftone.marks[i];
  }
  return find_lines(drawing, printed);
}

// A shadow strip shows in a cell it covers at least half of each way, where the cell holds no
// line of a frame: a strip split evenly between two cells shows in the one outside the frame,
// and a frame's corner beside the shadow stays a corner. Over three quarters of the cell the
// shadow shows whatever else is there (a frame line split off to the cell below). `core` is the
// cell without its halftone marks.
bool shows_shadow(CellPixels area, CellPixels core) {
  int rows = 0;
  std::uint8_t columns = 0;
  for (int y = 0; y < 8; ++y) {
    const auto bits = static_cast<std::uint8_t>(area >> (56 - 8 * y));
    rows += bits != 0 ? 1 : 0;
    columns |= bits;
  }
  const int width = std::popcount(columns);
  return rows >= 4 && width >= 4 &&
         (std::popcount(core) <= kStrayPixels || std::popcount(area) > kMostOfACell);
}

// What each cell was found to be before its lines are shaped.
struct SortedCells {
  std::array<CellKind, kCells> kinds;
  // Still to be read from its lines: neither text nor shade. Its pixels are then those left
  // without the halftone's marks.
  std::array<bool, kCells> drawn;
};

// Text cells and shade cells go into the frame; the others are left drawn.
SortedCells sort_cells(CellGrid& cells, const GlyphTable& glyphs, const HalftoneCells& halftone,
                       CellFrame& frame) {
  SortedCells sorted;
  for (std::size_t i = 0; i < kCells; ++i) {
    sorted.kinds[i] = CellKind::kOther;
    sorted.drawn[i] = false;
    if (const std::optional<Cell> text = glyphs.find(cells[i])) {
      frame[i] = *text;
      if (cells[i] != 0) sorted.kinds[i] = CellKind::kText;
      continue;
    }
    const CellPixels core = cells[i] & ~halftone.marks[i];
    if (shows_shadow(halftone.area[i], core)) {
      frame[i] = Cell{U'▒'};
      continue;
    }
    cells[i] = core;
    sorted.drawn[i] = true;
  }
  return sorted;
}

// A line that runs on across the boundary (a frame's edge meeting the two-pixel line) keeps its
// pixel there; a two-pixel line split by the boundary loses its pixels on the left or above.
void drop_split_line_halves(CellGrid& cells, const std::array<bool, kCells>& drawn,
                            const CellGrid& lines) {
  for (int row = 0; row < kFrameRows; ++row) {
    for (int column = 0; column < kFrameColumns; ++column) {
      if (!drawn[cell_at(row, column)]) continue;
      CellPixels& pixels = cells[cell_at(row, column)];
      const CellPixels own_lines = lines[cell_at(row, column)];
      if (column + 1 < kFrameColumns && drawn[cell_at(row, column + 1)]) {
        const CellPixels right = cells[cell_at(row, column + 1)] & lines[cell_at(row, column + 1)];
        const CellPixels shared = ((pixels & own_lines & kRightColumn) << 7) & right & kLeftColumn;
        const CellPixels across = ((pixels & kSecondRightColumn) >> 1) & ((right & kSecondLeftColumn) >> 6);
        if (std::popcount(shared) >= kSharedLine) pixels &= ~((shared >> 7) & ~across);
      }
      if (row + 1 < kFrameRows && drawn[cell_at(row + 1, column)]) {
        const CellPixels below = cells[cell_at(row + 1, column)] & lines[cell_at(row + 1, column)];
        const CellPixels shared = ((pixels & own_lines & kBottomRow) << 56) & below & kTopRow;
        const CellPixels across = ((pixels & kSecondBottomRow) >> 8) & ((below & kSecondTopRow) >> 48);
        if (std::popcount(shared) >= kSharedLine) pixels &= ~((shared >> 56) & ~across);
      }
    }
  }
}

// The sides of a drawn cell where its pixels meet a drawn neighbour's at the boundary.
Openings openings_of(const CellGrid& cells, const std::array<bool, kCells>& drawn, int row,
                     int column) {
  auto drawn_at = [&](int r, int c) -> CellPixels {
    if (r < 0 || r >= kFrameRows || c < 0 || c >= kFrameColumns) return 0;
    return drawn[cell_at(r, c)] ? cells[cell_at(r, c)] : 0;
  };
  const CellPixels pixels = cells[cell_at(row, column)];
  return Openings{
      .left = (((drawn_at(row, column - 1) & kRightColumn) << 7) & pixels & kLeftColumn) != 0,
      .right = (((drawn_at(row, column + 1) & kLeftColumn) >> 7) & pixels & kRightColumn) != 0,
      .up = (((drawn_at(row - 1, column) & kBottomRow) << 56) & pixels & kTopRow) != 0,
      .down = (((drawn_at(row + 1, column) & kTopRow) >> 56) & pixels & kBottomRow) != 0,
  };
}

}  // namespace

// The passes over the frame: the cells' pixels, the straight lines, text and shade told apart,
// split lines' halves dropped, then each drawn cell shaped with its openings and the lines
// joined into their corners.
CellFrame CellMatcher::frame_of(const Surface& surface) const {
  CellGrid cells = cell_pixels(surface);
  const HalftoneCells halftone = find_halftone(surface);
  const CellGrid lines = straight_lines(cells, glyphs_, halftone);
  CellFrame frame;
  SortedCells sorted = sort_cells(cells, glyphs_, halftone, frame);
  drop_split_line_halves(cells, sorted.drawn, lines);
  std::array<char32_t, kCells> line_symbols{};
  for (int row = 0; row < kFrameRows; ++row) {
    for (int column = 0; column < kFrameColumns; ++column) {
      const std::size_t i = cell_at(row, column);
      if (!sorted.drawn[i]) continue;
      const ShapedCell cell = shaped(cells[i], openings_of(cells, sorted.drawn, row, column), lines[i]);
      frame[i] = cell.cell;
      sorted.kinds[i] = cell.kind;
      line_symbols[i] = cell.line;
    }
  }
  join_lines(frame, sorted.kinds.data(), line_symbols.data());
  return frame;
}

}  // namespace tankora
