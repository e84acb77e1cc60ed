#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "backends/terminal/cells/cell_frame.h"

namespace tankora {

// The cells of the font's glyphs by their pixels: a fixed open-addressing table, so that building
// it at start-up allocates nothing and a frame's 2,000 look-ups stay cheap. It holds the 256
// glyphs in three forms at most.
class GlyphTable {
 public:
  // Keeps the first cell given for a pattern; false when the table is full.
  bool insert(CellPixels pixels, Cell cell);
  std::optional<Cell> find(CellPixels pixels) const;
  bool contains(CellPixels pixels) const { return find(pixels).has_value(); }

 private:
  static constexpr std::size_t kSlots = 2048;  // a power of two, well over 3 x 256
  static std::size_t slot_of(CellPixels pixels);

  struct Slot {
    CellPixels pixels = 0;
    Cell cell;
    bool used = false;
  };
  std::array<Slot, kSlots> slots_{};
  std::size_t size_ = 0;
};

}  // namespace tankora
