#include "backends/terminal/picture/picture_writer.h"

#include <algorithm>
#include <cstdint>

#include "backends/terminal/picture/kitty_encoder.h"
#include "backends/terminal/picture/sixel_encoder.h"

namespace tankora {
namespace {

// The picture's own black as the background: colour 0 of the palette is a dark grey in some
// terminals (foot's), which would frame the picture in grey. Terminals without direct colour
// take the nearest of their colours, black.
constexpr std::string_view kBlackBackground = "\x1b[48;2;0;0;0m";

void append_move(std::string& out, int row, int column) {
  out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

}  // namespace

std::optional<PicturePlace> picture_place_for(PictureProtocol protocol, const PictureRoom& room) {
  if (!plausible_cell(room.cell) || room.columns <= 0 || room.rows <= 0) return std::nullopt;
  const bool sixel = protocol == PictureProtocol::kSixel;
  // Sixel keeps off the last row.
  const int rows = sixel ? room.rows - 1 : room.rows;
  if (rows <= 0) return std::nullopt;
  // In 64 bits: a terminal of 65,535 columns of 1,000 pixels is more than an int holds. No
  // picture is wider or taller than a screen, so the room is cut to that.
  const auto screen_side = [](std::int64_t pixels) {
    return static_cast<int>(std::min<std::int64_t>(pixels, kMostScreenPixels));
  };
  PixelSize area{screen_side(std::int64_t{room.columns} * room.cell.width),
                 screen_side(std::int64_t{rows} * room.cell.height)};
  if (sixel) {
    // The image is whole sixel rows of six pixels: a picture fits when its height rounded up to
    // six does, which is when it fits in the room rounded down to six.
    const PixelSize limit = room.sixel_limit.value_or(kUnstatedSixelLimit);
    area.width = std::min(area.width, limit.width);
    area.height = std::min(area.height, limit.height) / 6 * 6;
  }
  const std::optional<ScalePair> factors = choose_picture_factors(area);
  if (!factors) return std::nullopt;
  PicturePlace place = place_picture(*factors, room.cell, room.columns, rows);
  if (sixel) place.offset_x = place.offset_y = 0;
  return place;
}

PictureWriter::PictureWriter(PictureProtocol protocol, PicturePlace place, PixelSize cell,
                             int whole_image_percent)
    : protocol_(protocol), place_(place), cell_(cell), whole_image_percent_(whole_image_percent) {}

bool PictureWriter::whole_image_for(PictureRect rect) const {
  if (protocol_ == PictureProtocol::kKittyWholeImages) return true;
  if (protocol_ != PictureProtocol::kKitty) return false;
  // In 64 bits: a rectangle of a picture at 4 x 10 is millions of pixels, times a hundred.
  const std::int64_t picture = std::int64_t{Surface::kWidth} * place_.factors.x *
                               Surface::kHeight * place_.factors.y;
  const std::int64_t changed = std::int64_t{rect.width} * rect.height;
  return changed * 100 >= picture * whole_image_percent_;
}

std::string PictureWriter::write(const PictureBits& next) {
  const ScalePair f = place_.factors;
  if (!screen_known_) {
    screen_known_ = true;
    shown_ = next;
    // Black around the picture, whatever the terminal's own background.
    std::string out = "\x1b[0m";
    out += kBlackBackground;
    out += "\x1b[2J\x1b[m";
    if (protocol_ == PictureProtocol::kSixel) {
      out += write_rect(next, PictureRect{0, 0, 640 * f.x, 200 * f.y});
    } else {
      out += whole_kitty_image(next);
    }
    return out;
  }
  const std::optional<PictureRect> changed = changed_rect(shown_, next, f);
  if (!changed) return {};
  shown_ = next;
  if (whole_image_for(*changed)) return whole_kitty_image(next);
  return write_rect(next, *changed);
}

std::string PictureWriter::whole_kitty_image(const PictureBits& next) const {
  std::string out = kitty_delete_image(kPictureImageId);
  append_move(out, place_.row, place_.column);
  out += kitty_full_image(next, place_.factors, kPictureImageId, place_.offset_x, place_.offset_y);
  return out;
}

std::string PictureWriter::write_rect(const PictureBits& next, PictureRect rect) const {
  if (protocol_ != PictureProtocol::kSixel) {
    return kitty_replace_rect(next, place_.factors, kPictureImageId, rect);
  }
  std::string out;
  // Sixel images start at the top left of the cursor's cell, and some terminals (mlterm) keep
  // images by cells: a cell an image reaches shows only that image, the part of the cell past
  // the image's pixels filled with the current background colour. So each image covers whole
  // cells (the picture's own top left is on a cell corner): widened to cells across, and down to
  // a cell edge where its rows, whole sixel rows of six, end too; or to the picture's end, past
  // which all is black. That is at most six cells more, at the image's width.
  const std::int64_t cw = cell_.width, ch = cell_.height;
  const std::int64_t picture_width = std::int64_t{Surface::kWidth} * place_.factors.x;
  const std::int64_t picture_height = std::int64_t{Surface::kHeight} * place_.factors.y;
  const std::int64_t left = rect.x / cw * cw;
  const std::int64_t top = rect.y / ch * ch;
  const std::int64_t right = std::min(picture_width, (std::int64_t{rect.x} + rect.width + cw - 1) / cw * cw);
  std::int64_t bottom = (std::int64_t{rect.y} + rect.height + ch - 1) / ch * ch;
  while (bottom < picture_height && (bottom - top) % 6 != 0) bottom += ch;
  bottom = std::min(bottom, picture_height);
  append_move(out, place_.row + static_cast<int>(top / ch), place_.column + static_cast<int>(left / cw));
  // The background black while the image goes, for the cells' parts past its pixels.
  out += kBlackBackground;
  out += sixel_image(next, place_.factors,
                     PictureRect{static_cast<int>(left), static_cast<int>(top),
                                 static_cast<int>(right - left), static_cast<int>(bottom - top)});
  out += "\x1b[m";
  return out;
}

std::string PictureWriter::remove() const {
  if (protocol_ != PictureProtocol::kSixel) return kitty_delete_image(kPictureImageId);
  return {};
}

}  // namespace tankora
