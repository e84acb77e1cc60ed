#include "backends/terminal/terminal_presenter.h"

#include <algorithm>

#include "screen/font.h"
#include "screen/surface.h"

namespace tankora {
namespace {

constexpr std::string_view kNotice =
    "Please enlarge the terminal to 80 x 25, or press Ctrl-C to stop.";

}  // namespace

TerminalPresenter::TerminalPresenter(const TerminalControls& controls, DotStyle dots,
                                     GlyphCodes codes)
    : controls_(controls), matcher_(glyph, unicode_of, dots, codes), writer_(controls) {}

void TerminalPresenter::fit(const TerminalRoom& room, const TerminalAbilities& abilities) {
  room_ = room;
  fit_band();
  place_cells();
  protocol_ = abilities.protocol;
  const bool had_picture = picture_.has_value();
  picture_.reset();
  if (!protocol_) return;
  // What the pixel size of the window size gives, else the cell size the terminal told; sizes
  // beyond sense (a cell over 1,000 pixels, an area larger than a screen) count as none.
  std::optional<PixelSize> cell = abilities.cell_size;
  if (plausible_area(room.pixels) && room.columns > 0 && room.rows > 0) {
    const PixelSize from_pixels{room.pixels.width / room.columns, room.pixels.height / room.rows};
    if (plausible_cell(from_pixels)) cell = from_pixels;
  }
  if (!cell || !plausible_cell(*cell)) return;
  const PictureRoom picture_room{*cell, room.columns, room.rows, abilities.sixel_limit};
  if (std::optional<PicturePlace> place = picture_place_for(*protocol_, picture_room)) {
    picture_.emplace(*protocol_, *place, *cell);
  }
  if (had_picture != picture_.has_value()) writer_.forget_screen();
}

void TerminalPresenter::place_cells() {
  // Centred by whole cells, as the picture is: the grid stands where the picture would, in a
  // terminal of any size. The band of a terminal with fewer rows stands at the top.
  const int column = std::max(0, (room_.columns - kFrameColumns) / 2);
  const int row = std::max(0, (room_.rows - kFrameRows) / 2);
  writer_.set_origin(row, column);
}

bool TerminalPresenter::take(const Surface& surface) {
  if (taken_ && surface.version() == taken_version_) return false;
  picture_bits_ = bits_of(surface);
  frame_ = matcher_.frame_of(surface);
  fit_band();
  taken_version_ = surface.version();
  taken_ = true;
  return true;
}

std::string TerminalPresenter::show(bool redraw) {
  if (picture_) {
    if (redraw) picture_->forget_screen();
    picture_shown_ = true;
    return picture_->write(picture_bits_);
  }
  std::string bytes;
  if (picture_shown_) {
    // The picture gave way to cells or the notice: images must not stay under the text.
    picture_shown_ = false;
    if (protocol_) bytes = PictureWriter(*protocol_, {}, {}).remove();
  }
  if (too_small()) {
    if (notice_shown_ && !redraw) return bytes;  // the notice stays as it is
    bytes += notice();
    notice_shown_ = true;
    writer_.forget_screen();
    return bytes;
  }
  if (notice_shown_) {
    notice_shown_ = false;
    writer_.forget_screen();
  }
  return bytes + writer_.write(*first_row_ == 0 ? frame_ : shifted_frame(frame_, *first_row_));
}

std::string TerminalPresenter::notice() const {
  // Broken into lines as wide as the terminal, at blanks where a word fits, so that even a very
  // narrow one shows all of it.
  std::string notice = controls_.clear;
  const auto width = static_cast<std::size_t>(room_.columns);
  std::string_view rest = kNotice;
  for (int line = 1; !rest.empty() && line <= room_.rows; ++line) {
    std::size_t take = std::min(width, rest.size());
    if (take < rest.size()) {
      const std::size_t blank = rest.substr(0, take + 1).rfind(' ');
      if (blank != std::string_view::npos && blank > 0) take = blank;
    }
    notice += controls_.move(line - 1, 0);
    notice += rest.substr(0, take);
    rest.remove_prefix(take);
    if (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  }
  return notice;
}

}  // namespace tankora
