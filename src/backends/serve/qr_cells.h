#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tankora {

// The QR code of text (error correction level L, the smallest code that holds it) as rows of
// text cells for a terminal: each cell holds two modules one above the other, as " ", "▀",
// "▄" or "█" for the dark ones, with the quiet zone of four light modules all round. Empty
// when the text does not fit a code or the QR code library cannot be loaded.
std::vector<std::string> qr_cell_rows(std::string_view text);

// The rows drawn dark on light whatever the terminal's own colours (black on bright white),
// each ended by the colours' reset and a line feed: a phone's camera reads it off the screen.
std::string qr_for_terminal(std::string_view text);

}  // namespace tankora
