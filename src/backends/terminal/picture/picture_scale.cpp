#include "backends/terminal/picture/picture_scale.h"

#include <cmath>
#include <cstdint>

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
  // In 64 bits, since columns times a cell's width may pass an int; what comes out is within the
  // terminal's columns and rows and a cell's pixels.
  const std::int64_t left = (std::int64_t{columns} * cell.width - std::int64_t{kWidth} * factors.x) / 2;
  const std::int64_t top = (std::int64_t{rows} * cell.height - std::int64_t{kHeight} * factors.y) / 2;
  place.column = static_cast<int>(left / cell.width);
  place.row = static_cast<int>(top / cell.height);
  place.offset_x = static_cast<int>(left % cell.width);
  place.offset_y = static_cast<int>(top % cell.height);
  return place;
}

}  // namespace tankora
