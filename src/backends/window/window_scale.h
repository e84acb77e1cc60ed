#pragma once

#include "screen/scale_pair.h"

namespace tankora {

// Where the enlarged bitmap lands inside a drawable area: the factors and the top-left corner,
// centred, with the rest of the area left as a black border.
struct Letterbox {
  ScalePair scale;
  int left = 0;
  int top = 0;
  int width = 640;
  int height = 200;
  friend constexpr bool operator==(const Letterbox&, const Letterbox&) = default;
};

// The factors for a drawable of width x height device pixels, by choose_scale_pair(); 1 x 1
// where not even that fits (the picture is then cut at the drawable's edges). The page calls it
// too, through the web build.
ScalePair choose_scale(int width, int height);

// The factors the window opens with: the default pair, or, on a desktop too small for it, the
// pair choose_scale picks for the room there is.
ScalePair opening_scale(int width, int height);

// The bitmap's place in a drawable area of width x height device pixels.
Letterbox letterbox(int width, int height);

}  // namespace tankora
