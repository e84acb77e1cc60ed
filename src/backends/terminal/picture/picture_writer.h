#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "backends/terminal/picture/picture_bits.h"
#include "backends/terminal/picture/picture_scale.h"

namespace tankora {

// How the terminal takes images: sixel; kitty graphics, a change sent as an edit of the image's
// frame; or kitty graphics where the terminal edits no frames (konsole), a change sent as the
// whole image anew.
enum class PictureProtocol : std::uint8_t { kSixel, kKitty, kKittyWholeImages };

// The terminal's geometry as picture mode needs it.
struct PictureRoom {
  PixelSize cell;
  int columns = 0;
  int rows = 0;
  // The largest sixel image the terminal draws, where it told.
  std::optional<PixelSize> sixel_limit;
};

// The largest sixel image taken where the terminal states no limit: xterm's own default, and the
// common ceiling. A terminal that draws less tells so when asked.
inline constexpr PixelSize kUnstatedSixelLimit{1000, 1000};

// Where and how large the picture stands in a room, or nothing when it does not fit at 1 x 1 (or
// the room's cell is no plausible one). Sixel images start at a cell's top left and scroll the
// screen when they reach its last row, so for sixel the picture keeps to whole cells and off the
// last row, and within the terminal's limit (kUnstatedSixelLimit where it told none): no image
// is sent that the terminal has said it will not draw.
std::optional<PicturePlace> picture_place_for(PictureProtocol protocol, const PictureRoom& room);

// Produces the bytes that bring the terminal from the picture it shows to the next one: the
// whole picture after forget_screen(), otherwise only the changed rectangle, widened to whole
// cells for sixel; nothing when nothing changed. The text cells under the picture stay blank.
// A kitty change whose rectangle covers at least this share (in percent) of the picture goes as
// the whole image, not as frame edits: from there on the whole image is quicker to make and
// hardly more bytes (bench/terminal_bytes_bench: kitty_edits_at_share, kitty_whole_at_share).
inline constexpr int kKittyWholeImagePercent = 75;

class PictureWriter {
 public:
  // `whole_image_percent` is kKittyWholeImagePercent but for measurements (over 100: never).
  PictureWriter(PictureProtocol protocol, PicturePlace place, PixelSize cell,
                int whole_image_percent = kKittyWholeImagePercent);

  std::string write(const PictureBits& next);
  void forget_screen() { screen_known_ = false; }
  // Bytes that remove the picture before the terminal shows something else (cells, a notice).
  std::string remove() const;

  const PicturePlace& place() const { return place_; }

 private:
  std::string write_rect(const PictureBits& next, PictureRect rect) const;
  // Whether a change of `rect` goes as the whole image.
  bool whole_image_for(PictureRect rect) const;
  // The kitty image deleted and sent anew, whole, at the picture's place.
  std::string whole_kitty_image(const PictureBits& next) const;

  PictureProtocol protocol_;
  PicturePlace place_;
  PixelSize cell_;
  int whole_image_percent_;
  PictureBits shown_{};
  bool screen_known_ = false;
};

// The id of the one image kitty terminals keep for the picture.
inline constexpr int kPictureImageId = 7;

}  // namespace tankora
