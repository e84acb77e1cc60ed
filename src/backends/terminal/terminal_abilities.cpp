#include "backends/terminal/terminal_abilities.h"

#include <algorithm>

namespace tankora {

void TerminalAbilities::learn(const TerminalReplies& r, bool pictures, int columns, int rows) {
  if (!pictures) return;
  // Kitty graphics before sixel; a terminal that takes images but edits no frames gets each
  // change as the whole image.
  if (r.kitty_graphics) {
    protocol = r.kitty_frames ? PictureProtocol::kKitty : PictureProtocol::kKittyWholeImages;
  } else if (r.sixel) {
    protocol = PictureProtocol::kSixel;
  }
  begin_round();
  sixel_limit.reset();
  learn_sixel_limit(r);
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

bool TerminalAbilities::learn_sizes(const TerminalReplies& r, int columns, int rows) {
  const bool cell_changed = learn_cell_size(r, columns, rows);
  const bool limit_changed = learn_sixel_limit(r);
  return cell_changed || limit_changed;
}

bool TerminalAbilities::learn_sixel_limit(const TerminalReplies& r) {
  if (!r.sixel_limit) return false;
  told_sixel_limit = true;
  PixelSize limit = *r.sixel_limit;
  if (round_sixel_limit_) {
    limit.width = std::min(limit.width, round_sixel_limit_->width);
    limit.height = std::min(limit.height, round_sixel_limit_->height);
  }
  round_sixel_limit_ = limit;
  const bool changed = sixel_limit != limit;
  sixel_limit = limit;
  return changed;
}

bool TerminalAbilities::learn_late(const TerminalReplies& r, int columns, int rows) {
  const std::optional<PictureProtocol> protocol_before = protocol;
  const std::optional<PixelSize> limit_before = sixel_limit;
  // Kitty's images are preferred, as at start-up; its answer comes before the attributes. The
  // frame-edit probe's answer comes after the graphics answer, in the same read or a later one:
  // until it does, every change goes as the whole image.
  if (r.kitty_graphics) {
    protocol = r.kitty_frames ? PictureProtocol::kKitty : PictureProtocol::kKittyWholeImages;
  } else if (r.kitty_frames && protocol == PictureProtocol::kKittyWholeImages) {
    protocol = PictureProtocol::kKitty;
  } else if (r.sixel && !protocol) {
    protocol = PictureProtocol::kSixel;
  }
  learn_sixel_limit(r);
  if (r.cell || r.text_area) told_pixel_sizes = true;
  const bool cell_changed = learn_cell_size(r, columns, rows);
  return cell_changed || protocol != protocol_before || sixel_limit != limit_before;
}

}  // namespace tankora
