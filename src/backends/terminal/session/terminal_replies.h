#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tankora {

// A width and height in pixels (or, for a cursor position, columns and rows).
struct PixelSize {
  int width = 0;
  int height = 0;
  friend constexpr bool operator==(const PixelSize&, const PixelSize&) = default;
};

// The most pixels a cell or a screen can have, by sense: a cell of more than 1,000 pixels a side,
// or a text area wider or taller than 32,767 pixels (the most a window system's coordinates hold,
// beyond every screen made), is no size a terminal really has. Sizes beyond them, and sizes of
// zero, are taken as unknown, so that no arithmetic on them can overflow either.
inline constexpr int kMostCellPixels = 1000;
inline constexpr int kMostScreenPixels = 32767;
constexpr bool plausible_cell(PixelSize cell) {
  return cell.width > 0 && cell.height > 0 && cell.width <= kMostCellPixels &&
         cell.height <= kMostCellPixels;
}
constexpr bool plausible_area(PixelSize area) {
  return area.width > 0 && area.height > 0 && area.width <= kMostScreenPixels &&
         area.height <= kMostScreenPixels;
}

// What the terminal told about itself in answer to the start-up queries. Every size here is
// plausible by the rules above; an answer with another is taken in as an answer, but as unknown.
struct TerminalReplies {
  bool device_attributes = false;  // the fence: every terminal answers it, and answers in order
  bool sixel = false;              // attribute 4 among the primary device attributes
  bool kitty_graphics = false;     // the graphics query was answered OK
  bool kitty_frames = false;       // the frame edit of the graphics query was answered OK
  std::optional<PixelSize> text_area;          // XTWINOPS 14
  std::optional<PixelSize> cell;               // XTWINOPS 16
  // XTSMGRAPHICS, the largest sixel image: the smaller of the answers for item 2 (read, and
  // read the maximum) where both come, each dimension for itself.
  std::optional<PixelSize> sixel_limit;
  std::optional<PixelSize> cursor;             // a cursor position report: column, row (from 1)
};

// The ids the graphics queries use, so that their answers are told from other images' answers:
// the query whether images are taken at all, and the image that a frame edit is tried on.
inline constexpr int kQueryImageId = 31;
inline constexpr int kFrameQueryImageId = 32;

// Takes the answers out of the bytes the terminal sent during the queries. Bytes that are no
// answer (keys typed meanwhile) are handed back in order, for the key decoder; a sequence cut
// short at the end is handed back too.
std::string take_replies(std::string_view bytes, TerminalReplies& replies);

}  // namespace tankora
