#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "backends/terminal/session/terminal_replies.h"

namespace tankora {

// The start-up queries, in the order they are sent: the graphics query (a one-pixel image that
// is only checked, never stored), a one-pixel image stored unseen, edited as a frame (some
// terminals take images but edit no frames, and say nothing to the edit) and deleted, the text
// area's and the cell's size in pixels, the sixel image's geometry (read, and read the maximum),
// each in the two-parameter form and in the three-parameter one (the only one xterm answers);
// then, at the top left of the screen, three symbols of the cell mode and a cursor position
// report, which tells whether the terminal draws them one column wide; and last the primary
// device attributes, the fence that every terminal answers. Without pictures only the last two
// are sent; without the symbols (a terminal sent no Unicode) the cursor position is not asked for
// either.
extern const std::string_view kPictureQueries;
// The pixel sizes and the sixel limit among them, asked again after a resize.
inline constexpr std::string_view kPixelSizeQueries = "\x1b[14t\x1b[16t";
inline constexpr std::string_view kSixelLimitQueries =
    "\x1b[?2;1S\x1b[?2;4S\x1b[?2;1;0S\x1b[?2;4;0S";
extern const std::string_view kCellQueries;
// The column the cursor reaches after the symbols when each is drawn one column wide.
inline constexpr int kProbeColumnAfterSymbols = 4;
// The most the start-up waits for the answers in all.
inline constexpr std::chrono::milliseconds kProbeBudget{200};

struct ProbeResult {
  TerminalReplies replies;
  // Bytes that were no answer (keys typed meanwhile), in order.
  std::string keys;
};

// Sends the queries to the terminal and collects the answers until the device attributes come
// or the budget runs out; a terminal that answers nothing costs the budget and nothing more.
// The terminal must be in raw mode, so that no answer is echoed.
ProbeResult probe_terminal(int fd, bool pictures,
                           std::chrono::milliseconds budget = kProbeBudget, bool symbols = true);

}  // namespace tankora
