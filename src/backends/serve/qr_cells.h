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

// The QR code of text as rows of whole cells, a module one row high and two columns wide: as
// many rows as the code has modules, quiet zone included.
std::vector<std::string> qr_module_rows(std::string_view text);

// The code drawn dark on light whatever the terminal's own colours (black on bright white),
// each row ended by the colours' reset and a line feed, so that a phone's camera reads it off
// the screen. Where the terminal has the room (columns and rows, leaving `lines_after` rows
// for the text under it), every module is two cells of background colour: exact in every
// terminal. Otherwise two modules share a cell by the half-block characters, which terminals
// that draw those themselves (VTE, kitty, konsole) show exactly.
std::string qr_for_terminal(std::string_view text, int columns, int rows, int lines_after);

}  // namespace tankora
