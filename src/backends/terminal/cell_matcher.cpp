#include "backends/terminal/cell_matcher.h"

#include <array>
#include <bit>
#include <vector>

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
// shows once.
constexpr CellPixels kLeftColumn = 0x8080808080808080ull;
constexpr CellPixels kRightColumn = 0x0101010101010101ull;
constexpr CellPixels kTopRow = 0xFF00000000000000ull;
constexpr CellPixels kBottomRow = 0x00000000000000FFull;
constexpr int kSharedLine = 6;

}  // namespace

CellPixels CellMatcher::pixels_of(const Glyph& glyph) {
  CellPixels m = 0;
  for (std::uint8_t row : glyph) m = (m << 8) | row;
  return m;
}

CellMatcher::CellMatcher(GlyphOf glyph_of, UnicodeOf unicode_of, DotStyle dots, GlyphCodes which)
    : dots_(dots) {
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

ShapedCell CellMatcher::shaped(CellPixels pixels) const {
  if (const std::optional<Cell> found = glyphs_.find(pixels)) return {*found};
  if (auto found = nearest_.find(pixels); found != nearest_.end()) return found->second;
  const ShapedCell cell = shape_cell(pixels, dots_);
  if (nearest_.size() >= kNearestCacheLimit) nearest_.clear();
  nearest_.emplace(pixels, cell);
  return cell;
}

CellFrame CellMatcher::frame_of(const Surface& surface) const {
  CellFrame frame;
  std::array<CellKind, kFrameColumns * kFrameRows> kinds;
  std::array<CellPixels, kFrameColumns * kFrameRows> cells;
  auto at = [](int row, int column) { return static_cast<std::size_t>(row * kFrameColumns + column); };
  for (int row = 0; row < kFrameRows; ++row) {
    for (int column = 0; column < kFrameColumns; ++column) {
      CellPixels pixels = 0;
      for (int y = 0; y < 8; ++y) pixels = (pixels << 8) | surface.row_bytes(row * 8 + y)[column];
      cells[at(row, column)] = pixels;
    }
  }
  for (int row = 0; row < kFrameRows; ++row) {
    for (int column = 0; column < kFrameColumns; ++column) {
      CellPixels& pixels = cells[at(row, column)];
      if (glyphs_.contains(pixels)) continue;
      if (column + 1 < kFrameColumns && !glyphs_.contains(cells[at(row, column + 1)])) {
        const CellPixels shared = ((pixels & kRightColumn) << 7) & cells[at(row, column + 1)] & kLeftColumn;
        if (std::popcount(shared) >= kSharedLine) pixels &= ~(shared >> 7);
      }
      if (row + 1 < kFrameRows && !glyphs_.contains(cells[at(row + 1, column)])) {
        const CellPixels shared = ((pixels & kBottomRow) << 56) & cells[at(row + 1, column)] & kTopRow;
        if (std::popcount(shared) >= kSharedLine) pixels &= ~(shared >> 56);
      }
    }
  }
  for (int row = 0; row < kFrameRows; ++row) {
    for (int column = 0; column < kFrameColumns; ++column) {
      const ShapedCell cell = shaped(cells[at(row, column)]);
      frame[at(row, column)] = cell.cell;
      kinds[at(row, column)] = cell.kind;
    }
  }
  join_lines(frame, kinds.data());
  return frame;
}

}  // namespace tankora
