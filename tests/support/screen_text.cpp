/*
 * Writes and reads text cells directly in the surface's pixel rows. Reading gathers the eight
 * bytes of a cell into one integer and looks it up in a table built from the font; code_at,
 * text_at and row_text build on that. Rows and columns count from 1 and must lie on the screen.
 */
#include "support/screen_text.h"

#include <bit>
#include <cstdint>
#include <unordered_map>

#include "screen/surface.h"

namespace tankora {
namespace {

std::uint64_t key_of(const Glyph& pixels) { return std::bit_cast<std::uint64_t>(pixels); }

// Screen tests read thousands of cells per key, so the glyphs are looked up by their pixels.
const std::unordered_map<std::uint64_t, std::uint8_t>& glyph_codes() {
  static const std::unordered_map<std::uint64_t, std::uint8_t> codes = [] {
    std::unordered_map<std::uint64_t, std::uint8_t> map;
    // The first code entered for a shape wins, in the order of preference.
    auto enter = [&](int first, int last) {
      // The counter is an int because a std::uint8_t could never pass 255 to end the loop.
      for (int code = first; code <= last; ++code) {
        map.emplace(key_of(glyph(static_cast<std::uint8_t>(code))),
                    static_cast<std::uint8_t>(code));
      }
    };
    // Code 0 is never entered, so a '\0' from text_at can only mean a cell without a known glyph.
    enter(32, 126);
    enter(127, 255);
    enter(1, 31);
    return map;
  }();
  return codes;
}

}  // namespace

void put_text(Surface& surface, int row, int column, std::string_view text) {
  for (const char c : text) {
    const Glyph& g = glyph(static_cast<std::uint8_t>(c));
    // Row 2, column 3 is byte 2 of pixel rows 8 to 15. Text does not wrap, so it must fit in the
    // row.
    for (int y = 0; y < 8; ++y) surface.row_bytes((row - 1) * 8 + y)[column - 1] = g[y];
    ++column;
  }
  surface.mark_changed();
}

Glyph cell_at(const Surface& surface, int row, int column) {
  Glyph cell{};
  for (int y = 0; y < 8; ++y) {
    cell[static_cast<std::size_t>(y)] = surface.row_bytes(8 * (row - 1) + y)[column - 1];
  }
  return cell;
}

std::optional<std::uint8_t> code_for_pixels(const Glyph& pixels) {
  const auto& codes = glyph_codes();
  const auto found = codes.find(key_of(pixels));
  if (found == codes.end()) return std::nullopt;
  return found->second;
}

std::optional<std::uint8_t> code_at(const Surface& surface, int row, int column) {
  return code_for_pixels(cell_at(surface, row, column));
}

std::string text_at(const Surface& surface, int row, int column, int length) {
  std::string text;
  for (int c = column; c < column + length; ++c) {
    const std::optional<std::uint8_t> code = code_at(surface, row, c);
    text.push_back(code ? static_cast<char>(*code) : '\0');
  }
  return text;
}

std::string row_text(const Surface& surface, int row) {
  std::string text = text_at(surface, row, 1, 80);
  // For a blank row the search gives npos, and npos + 1 wraps to 0, so the whole text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace tankora
