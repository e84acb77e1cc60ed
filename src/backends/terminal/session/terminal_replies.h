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

// What the terminal told about itself in answer to the start-up queries.
struct TerminalReplies {
  bool device_attributes = false;  // the fence: every terminal answers it, and answers in order
  bool sixel = false;              // attribute 4 among the primary device attributes
  bool kitty_graphics = false;     // the graphics query was answered OK
  std::optional<PixelSize> text_area;          // XTWINOPS 14
  std::optional<PixelSize> cell;               // XTWINOPS 16
  std::optional<PixelSize> sixel_limit;        // XTSMGRAPHICS, the largest sixel image
  std::optional<PixelSize> cursor;             // a cursor position report: column, row (from 1)
};

// The id the graphics query uses, so that its answer is told from other images' answers.
inline constexpr int kQueryImageId = 31;

// Takes the answers out of the bytes the terminal sent during the queries. Bytes that are no
// answer (keys typed meanwhile) are handed back in order, for the key decoder; a sequence cut
// short at the end is handed back too.
std::string take_replies(std::string_view bytes, TerminalReplies& replies);

}  // namespace tankora
