#pragma once

#include <span>
#include <string_view>

#include "screen/console.h"

namespace tankora {

// A text of a view and the cell it starts in.
struct PlacedText {
  int row;
  int column;
  std::string_view text;
};

inline void print_at(Console& console, const PlacedText& placed) {
  console.place_cursor(placed.row, placed.column);
  console.print_text(placed.text);
}

inline void print_all(Console& console, std::span<const PlacedText> texts) {
  for (const PlacedText& placed : texts) print_at(console, placed);
}

}  // namespace tankora
