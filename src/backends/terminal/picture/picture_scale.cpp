#include "backends/terminal/picture/picture_scale.h"

namespace tankora {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 200;

}  // namespace

std::optional<ScalePair> choose_picture_factors(PixelSize room) {
  return choose_scale_pair(room.width, room.height);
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
