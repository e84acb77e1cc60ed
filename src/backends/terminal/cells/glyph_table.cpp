#include "backends/terminal/cells/glyph_table.h"

namespace tankora {

std::size_t GlyphTable::slot_of(CellPixels pixels) {
  // Fibonacci hashing: the top bits of the product spread patterns that differ in a few pixels.
  return static_cast<std::size_t>((pixels * 0x9E3779B97F4A7C15ull) >> 53);
}

bool GlyphTable::insert(CellPixels pixels, Cell cell) {
  for (std::size_t i = slot_of(pixels);; i = (i + 1) % kSlots) {
    Slot& slot = slots_[i];
    if (slot.used) {
      if (slot.pixels == pixels) return true;
      continue;
    }
    if (size_ + 1 >= kSlots) return false;
    slot = Slot{pixels, cell, true};
    ++size_;
    return true;
  }
}

std::optional<Cell> GlyphTable::find(CellPixels pixels) const {
  for (std::size_t i = slot_of(pixels);; i = (i + 1) % kSlots) {
    const Slot& slot = slots_[i];
    if (!slot.used) return std::nullopt;
    if (slot.pixels == pixels) return slot.cell;
  }
}

}  // namespace tankora
