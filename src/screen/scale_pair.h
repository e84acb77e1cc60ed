#pragma once

namespace tankora {

// Whole enlargement factors of the 640 x 200 bitmap, in device pixels. A 640 x 200 pixel is
// about 1 : 2.4, so the vertical factor is about 2.4 times the horizontal one.
struct ScalePair {
  int x = 1;
  int y = 1;
  friend constexpr bool operator==(const ScalePair&, const ScalePair&) = default;
};

// 1280 x 1000, within 5 % of the 4:3 display the bitmap was made for: the size the window
// opens with where the desktop has room, and the terminal picture's choice where its pixels hold it.
inline constexpr ScalePair kDefaultScale{2, 5};

}  // namespace tankora
