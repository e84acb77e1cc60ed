#pragma once

#include <string>

#include "backends/terminal/picture/picture_bits.h"

namespace tankora {

// A PNG file of one rectangle of the enlarged picture: greyscale of one bit a pixel (0 black,
// 1 white), not interlaced. A row that repeats the row above goes filtered "Up", so it is all
// zeros, which the compressor takes almost for nothing; every other row goes unfiltered. An
// enlarged picture is mostly repeated rows, so this is a small file made fast: the compressor
// sees an eighth of the bytes of a row of RGB pixels and few rows of them.
std::string one_bit_png(const PictureBits& bits, ScalePair factors, PictureRect rect);

}  // namespace tankora
