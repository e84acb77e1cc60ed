#include "backends/terminal/picture/picture_scale.h"

#include <cstdint>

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
