#pragma once

#include <optional>

namespace tankora {

// Whole enlargement factors of the 640 x 200 bitmap, in device pixels. A 640 x 200 pixel is
// about 1 : 2.4, so the vertical factor is about 2.4 times the horizontal one.
struct ScalePair {
  int x = 1;
  int y = 1;
  friend constexpr bool operator==(const ScalePair&, const ScalePair&) = default;
};

// 1280 x 1000, within 5 % of the 4:3 display the bitmap was made for: the size the window opens
// with where the desktop has room for it.
inline constexpr ScalePair kDefaultScale{2, 5};

// How far from 4:3 a screen's shape may be, in percent. The page states it once more, in its
// numbers.js (SHAPE_SLACK_PERCENT); a test holds the two equal.
inline constexpr int kShapeSlackPercent = 5;

// True when the pair shows the screen within kShapeSlackPercent of 4:3:
// 0.95 <= (640 x / 200 y) / (4/3) <= 1.05.
bool near_screen_shape(ScalePair pair);

// The one rule for the factors that the window, the terminal picture and the page all use, for
// an area of width x height device pixels, wherever a CSS pixel of the page is less than two
// device pixels. Of the pairs that fit (640 x <= width, 200 y <=
// height): the largest picture (x * y) whose shape is within 5 % of 4:3; where no pair is that
// near, the pair whose shape is nearest 4:3, measured by ratio (a shape s is max(s, t) / min(s,
// t) from t = 4/3, so that 1.6 and 1.07 are judged fairly against 1.333), ties to the larger
// picture. Equal pictures go to the nearer shape, and then to the wider pair. Nothing when not
// even 1 x 1 fits.
//
// The page's screen, where a CSS pixel is two device pixels or more (phones, HiDPI screens, a
// page zoomed to 200 %), is not held to whole factors: it takes the largest size (by area) that
// fits its room with the shape within kShapeSlackPercent of 4:3, at least 640 x 200, every
// bitmap pixel a block of whole device pixels sampled nearest-neighbour (a block one device
// pixel wider than its neighbour does not show at that density). That rule lives in the page,
// src/backends/browser/page/layout_rules.js.
std::optional<ScalePair> choose_scale_pair(int width, int height);

}  // namespace tankora
