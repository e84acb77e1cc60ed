#include "backends/terminal/picture/picture_writer.h"

#include <algorithm>

#include "backends/terminal/picture/kitty_encoder.h"
#include "backends/terminal/picture/sixel_encoder.h"

namespace tankora {
namespace {

void append_move(std::string& out, int row, int column) {
  out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

}  // namespace

std::optional<PicturePlace> picture_place_for(PictureProtocol protocol, const PictureRoom& room) {
  if (room.cell.width <= 0 || room.cell.height <= 0) return std::nullopt;
  PixelSize area{room.columns * room.cell.width, room.rows * room.cell.height};
  if (protocol == PictureProtocol::kSixel) {
    // Off the last row, with room for the last sixel row's six pixels.
    area.height = (room.rows - 1) * room.cell.height - 5;
    if (room.sixel_limit) {
      area.width = std::min(area.width, room.sixel_limit->width);
      area.height = std::min(area.height, room.sixel_limit->height - 5);
    }
  }
  const std::optional<ScalePair> factors = choose_picture_factors(area);
  if (!factors) return std::nullopt;
  PicturePlace place =
      place_picture(*factors, room.cell, room.columns,
                    protocol == PictureProtocol::kSixel ? room.rows - 1 : room.rows);
  if (protocol == PictureProtocol::kSixel) place.offset_x = place.offset_y = 0;
  return place;
}

PictureWriter::PictureWriter(PictureProtocol protocol, PicturePlace place, PixelSize cell)
    : protocol_(protocol), place_(place), cell_(cell) {}

std::string PictureWriter::write(const PictureBits& next) {
  const ScalePair f = place_.factors;
  if (!screen_known_) {
    screen_known_ = true;
    shown_ = next;
    // Black around the picture, whatever the terminal's own background.
    std::string out = "\x1b[0;40m\x1b[2J\x1b[m";
    if (protocol_ == PictureProtocol::kKitty) {
      out += kitty_delete_image(kPictureImageId);
      append_move(out, place_.row, place_.column);
      out += kitty_full_image(next, f, kPictureImageId, place_.offset_x, place_.offset_y);
    } else {
      out += write_rect(next, PictureRect{0, 0, 640 * f.x, 200 * f.y});
    }
    return out;
  }
  const std::optional<PictureRect> changed = changed_rect(shown_, next, f);
  shown_ = next;
  if (!changed) return {};
  return write_rect(next, *changed);
}

std::string PictureWriter::write_rect(const PictureBits& next, PictureRect rect) const {
  std::string out;
  if (protocol_ == PictureProtocol::kKitty) {
    out = kitty_replace_rect(next, place_.factors, kPictureImageId, rect);
    return out;
  }
  // Sixel images start at the top left of the cursor's cell: widen the rectangle to whole cells
  // (the picture's own top left is on a cell corner).
  const int left = rect.x / cell_.width * cell_.width;
  const int top = rect.y / cell_.height * cell_.height;
  const int picture_width = 640 * place_.factors.x;
  const int right = std::min(picture_width, (rect.x + rect.width + cell_.width - 1) / cell_.width * cell_.width);
  const int bottom = rect.y + rect.height;
  append_move(out, place_.row + top / cell_.height, place_.column + left / cell_.width);
  out += sixel_image(next, place_.factors, PictureRect{left, top, right - left, bottom - top});
  return out;
}

std::string PictureWriter::remove() const {
  if (protocol_ == PictureProtocol::kKitty) return kitty_delete_image(kPictureImageId);
  return {};
}

}  // namespace tankora
