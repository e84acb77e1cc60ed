#pragma once

#include <string>

#include "backends/terminal/picture/picture_bits.h"

namespace tankora {

// A sixel image of one rectangle of the enlarged picture, lit pixels white and the others black,
// both painted, so that nothing depends on the terminal's background. The rectangle's height is
// rounded up to whole sixel rows of six pixels, filled from the picture (black past its end).
std::string sixel_image(const PictureBits& bits, ScalePair factors, PictureRect rect);

}  // namespace tankora
