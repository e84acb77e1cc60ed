#include "backends/terminal/picture/picture_scale.h"

#include <cmath>

namespace tankora {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 200;
constexpr double kScreenShape = 4.0 / 3.0;
constexpr double kShapeTolerance = 0.05;

// How far a pair's shape is from 4:3, as a factor's logarithm, so that too wide and too tall
// count alike.
double shape_distance(ScalePair f) {
  const double shape = (kWidth * f.x) / static_cast<double>(kHeight * f.y);
  return std::abs(std::log(shape / kScreenShape));
}

bool near_screen_shape(ScalePair f) {
  const double shape = (kWidth * f.x) / static_cast<double>(kHeight * f.y);
  return std::abs(shape / kScreenShape - 1.0) <= kShapeTolerance;
}

}  // namespace

std::optional<ScalePair> choose_picture_factors(PixelSize room) {
  const int most_x = room.width / kWidth;
  const int most_y = room.height / kHeight;
  if (most_x < 1 || most_y < 1) return std::nullopt;
  if (most_x >= 2 && most_y >= 5) return kDefaultScale;
  std::optional<ScalePair> near;
  std::optional<ScalePair> nearest;
  for (int x = 1; x <= most_x; ++x) {
    for (int y = 1; y <= most_y; ++y) {
      const ScalePair f{x, y};
      const int area = x * y;
      if (near_screen_shape(f) && (!near || area > near->x * near->y)) near = f;
      if (!nearest || shape_distance(f) < shape_distance(*nearest) ||
          (shape_distance(f) == shape_distance(*nearest) && area > nearest->x * nearest->y)) {
        nearest = f;
      }
    }
  }
  return near ? near : nearest;
}

PicturePlace place_picture(ScalePair factors, PixelSize cell, int columns, int rows) {
  PicturePlace place;
  place.factors = factors;
  const int left = (columns * cell.width - kWidth * factors.x) / 2;
  const int top = (rows * cell.height - kHeight * factors.y) / 2;
  place.column = left / cell.width;
  place.row = top / cell.height;
  place.offset_x = left % cell.width;
  place.offset_y = top % cell.height;
  return place;
}

}  // namespace tankora
