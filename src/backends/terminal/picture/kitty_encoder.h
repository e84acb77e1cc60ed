#pragma once

#include <string>

#include "backends/terminal/picture/picture_bits.h"

namespace tankora {

// Kitty graphics commands for the picture, as one-bit PNG files (f=100, see png_image.h) sent in
// base64 chunks of at most 4096 bytes. Every command asks for no answer (q=2), so none can reach
// the key stream, and leaves the cursor where it was (C=1).

// The image `id` of the whole enlarged picture, placed at the cursor, shifted right and down by
// the given pixels within the cursor's cell.
std::string kitty_full_image(const PictureBits& bits, ScalePair factors, int id,
                             int offset_x, int offset_y);
// Replaces one rectangle of image `id` in place (its first frame), which the terminal shows at
// once wherever the image is placed: one command of one chunk for each band of rows.
std::string kitty_replace_rect(const PictureBits& bits, ScalePair factors, int id,
                               PictureRect rect);
// Deletes image `id` and its placements.
std::string kitty_delete_image(int id);

}  // namespace tankora
