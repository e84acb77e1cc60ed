#pragma once

#include <optional>

#include "backends/terminal/session/terminal_replies.h"
#include "screen/scale_pair.h"

namespace tankora {

// The factors for a pixel area: 2 x 5 (the window's, within 5 % of the 4:3 display the bitmap
// was made for) where it fits; else, among the pairs that fit, the largest within 5 % of 4:3,
// or, with none that near, the pair whose shape is nearest 4:3 (the larger on a tie). Nothing
// when even 1 x 1 does not fit.
std::optional<ScalePair> choose_picture_factors(PixelSize room);

// Where the enlarged picture stands in a terminal of `columns` x `rows` cells of `cell` pixels:
// its top left cell (from 0) and, for terminals that can place an image within a cell, the
// pixel offset in that cell, so that it is centred to the pixel.
struct PicturePlace {
  ScalePair factors;
  int column = 0;
  int row = 0;
  int offset_x = 0;
  int offset_y = 0;
};
PicturePlace place_picture(ScalePair factors, PixelSize cell, int columns, int rows);

}  // namespace tankora
