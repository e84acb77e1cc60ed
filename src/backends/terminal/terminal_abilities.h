#pragma once

#include <optional>

#include "backends/terminal/picture/picture_writer.h"
#include "backends/terminal/session/terminal_replies.h"

namespace tankora {

// What the terminal has said it can show, from the answers to the start-up queries and any that
// came later: the picture protocol, its cell size in pixels, the largest sixel image.
struct TerminalAbilities {
  std::optional<PictureProtocol> protocol;
  std::optional<PixelSize> cell_size;
  std::optional<PixelSize> sixel_limit;
  // The terminal answered XTWINOPS 14 or 16 at start-up, so it can be asked again on a resize.
  bool told_pixel_sizes = false;

  // Takes the start-up answers; `pictures` is false when the display choice allows cells only.
  // `columns` x `rows` is the terminal's size now, for a text area told in pixels.
  void learn(const TerminalReplies& replies, bool pictures, int columns, int rows);
  // Takes the cell size from later answers; true when it changed.
  bool learn_cell_size(const TerminalReplies& replies, int columns, int rows);
  // Takes start-up answers that came after the start-up's wait, before the fence (a slow link):
  // a graphics answer or a sixel attribute brings the protocol it tells of, as at start-up.
  // True when anything the presenter uses changed.
  bool learn_late(const TerminalReplies& replies, int columns, int rows);
};

}  // namespace tankora
