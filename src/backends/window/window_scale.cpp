/*
 * Turns a pixel area into scale factors and a centred rectangle, with choose_scale as the shared
 * fallback that guarantees a pair.
 */
#include "backends/window/window_scale.h"

#include "screen/surface.h"

namespace tankora {
namespace {

bool fits(ScalePair pair, int width, int height) {
  return pair.x * Surface::kWidth <= width && pair.y * Surface::kHeight <= height;
}

}  // namespace

ScalePair choose_scale(int width, int height) {
  return choose_scale_pair(width, height).value_or(ScalePair{1, 1});
}

ScalePair opening_scale(int width, int height) {
  // The default wins wherever it fits, an exact fit included, whatever choose_scale would pick.
  if (fits(kDefaultScale, width, height)) return kDefaultScale;
  return choose_scale(width, height);
}

Letterbox letterbox(int width, int height) {
  Letterbox box;
  box.scale = choose_scale(width, height);
  box.width = box.scale.x * Surface::kWidth;
  box.height = box.scale.y * Surface::kHeight;
  // A drawable smaller than one whole copy keeps the picture's top-left corner visible.
  box.left = width > box.width ? (width - box.width) / 2 : 0;
  // Integer halving leaves an odd spare pixel on the far side: 5 spare rows give 2 above and 3
  // below.
  box.top = height > box.height ? (height - box.height) / 2 : 0;
  return box;
}

}  // namespace tankora
