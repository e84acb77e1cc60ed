#include "backends/terminal/cell_matcher.h"

#include <bit>
#include <vector>

#include "backends/terminal/cell_symbols.h"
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

}  // namespace

CellPixels CellMatcher::pixels_of(const Glyph& glyph) {
  CellPixels m = 0;
  for (std::uint8_t row : glyph) m = (m << 8) | row;
  return m;
}

CellMatcher::CellMatcher(GlyphOf glyph_of, UnicodeOf unicode_of) {
  const std::vector<std::uint8_t> codes = codes_by_preference();
  // Plain glyphs win over the cursor forms of other glyphs with the same pixels.
  for (CellStyle style : {CellStyle::kPlain, CellStyle::kReverse, CellStyle::kUnderline}) {
    for (std::uint8_t code : codes) {
      CellPixels pixels = pixels_of(glyph_of(code));
      if (style == CellStyle::kReverse) pixels = ~pixels;
      if (style == CellStyle::kUnderline) pixels ^= kLowerHalf;
      const char32_t symbol = code == 32 ? U' ' : unicode_of(code);
      glyphs_.try_emplace(pixels, Cell{symbol, style});
    }
  }
}

Cell CellMatcher::match(CellPixels pixels) const {
  if (auto found = glyphs_.find(pixels); found != glyphs_.end()) return found->second;
  if (auto found = nearest_.find(pixels); found != nearest_.end()) return found->second;
  const Cell cell = nearest_symbol(pixels);
  if (nearest_.size() >= kNearestCacheLimit) nearest_.clear();
  nearest_.emplace(pixels, cell);
  return cell;
}

Cell CellMatcher::nearest_symbol(CellPixels pixels) const {
  Cell best;
  int best_distance = 65;
  for (CellStyle style : {CellStyle::kPlain, CellStyle::kReverse}) {
    const CellPixels target = style == CellStyle::kReverse ? ~pixels : pixels;
    for (const SymbolShape& shape : cell_symbols()) {
      const int distance = std::popcount(shape.pixels ^ target);
      if (distance < best_distance) {
        best_distance = distance;
        best = Cell{shape.symbol, style};
      }
    }
  }
  return best;
}

CellFrame CellMatcher::frame_of(const Surface& surface) const {
  CellFrame frame;
  for (int row = 0; row < kFrameRows; ++row) {
    for (int column = 0; column < kFrameColumns; ++column) {
      CellPixels pixels = 0;
      for (int y = 0; y < 8; ++y) pixels = (pixels << 8) | surface.row_bytes(row * 8 + y)[column];
      frame[static_cast<std::size_t>(row * kFrameColumns + column)] = match(pixels);
    }
  }
  return frame;
}

}  // namespace tankora
