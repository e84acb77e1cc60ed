#include "backends/terminal/terminal_abilities.h"

namespace tankora {

void TerminalAbilities::learn(const TerminalReplies& r, bool pictures, int columns, int rows) {
  if (!pictures) return;
  if (r.kitty_graphics) protocol = PictureProtocol::kKitty;
  else if (r.sixel) protocol = PictureProtocol::kSixel;
  sixel_limit = r.sixel_limit;
  told_pixel_sizes = r.cell.has_value() || r.text_area.has_value();
  learn_cell_size(r, columns, rows);
}

bool TerminalAbilities::learn_cell_size(const TerminalReplies& r, int columns, int rows) {
  const std::optional<PixelSize> before = cell_size;
  if (r.cell) {
    cell_size = r.cell;
  } else if (r.text_area && columns > 0 && rows > 0) {
    const PixelSize cell{r.text_area->width / columns, r.text_area->height / rows};
    if (plausible_cell(cell)) cell_size = cell;
  }
  return cell_size != before;
}

}  // namespace tankora
