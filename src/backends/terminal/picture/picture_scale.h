#pragma once

#include <optional>

#include "backends/terminal/session/terminal_replies.h"
#include "screen/scale_pair.h"

namespace tankora {

// The factors for a pixel area, by choose_scale_pair(): nothing when not even 1 x 1 fits.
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
