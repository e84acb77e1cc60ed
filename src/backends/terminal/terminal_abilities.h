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
  // The terminal answered the sixel geometry at start-up. xterm's read answer is the size of its
  // text area (within its maximum), so it is asked again on a resize as well.
  bool told_sixel_limit = false;

  // Takes the start-up answers; `pictures` is false when the display choice allows cells only.
  // `columns` x `rows` is the terminal's size now, for a text area told in pixels.
  void learn(const TerminalReplies& replies, bool pictures, int columns, int rows);
  // Takes the cell size from later answers; true when it changed.
  bool learn_cell_size(const TerminalReplies& replies, int columns, int rows);
  // Starts a round of questions again (after a resize): the sixel limit becomes the smallest of
  // the round's answers, however they were split between reads.
  void begin_round() { round_sixel_limit_.reset(); }
  // Takes the cell size and the sixel limit from later answers; true when either changed.
  bool learn_sizes(const TerminalReplies& replies, int columns, int rows);
  // Takes start-up answers that came after the start-up's wait, before the fence (a slow link):
  // a graphics answer or a sixel attribute brings the protocol it tells of, as at start-up.
  // True when anything the presenter uses changed.
  bool learn_late(const TerminalReplies& replies, int columns, int rows);

 private:
  // Takes a sixel limit of this round; true when the limit changed.
  bool learn_sixel_limit(const TerminalReplies& replies);

  std::optional<PixelSize> round_sixel_limit_;
};

}  // namespace tankora
