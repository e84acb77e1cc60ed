#include "support/screen_text.h"

#include "screen/surface.h"

namespace tankora {

Glyph cell_at(const Surface& surface, int row, int column) {
  Glyph cell{};
  for (int y = 0; y < 8; ++y) {
    cell[static_cast<std::size_t>(y)] = surface.row_bytes(8 * (row - 1) + y)[column - 1];
  }
  return cell;
}

std::optional<std::uint8_t> code_at(const Surface& surface, int row, int column) {
  const Glyph cell = cell_at(surface, row, column);
  auto matches = [&](int code) { return glyph(static_cast<std::uint8_t>(code)) == cell; };
  for (int code = 32; code <= 126; ++code) {
    if (matches(code)) return static_cast<std::uint8_t>(code);
  }
  for (int code = 127; code <= 255; ++code) {
    if (matches(code)) return static_cast<std::uint8_t>(code);
  }
  for (int code = 1; code <= 31; ++code) {
    if (matches(code)) return static_cast<std::uint8_t>(code);
  }
  return std::nullopt;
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
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace tankora
