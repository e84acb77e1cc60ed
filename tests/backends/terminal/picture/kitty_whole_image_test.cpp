// A kitty change that covers most of the picture goes as the whole image; a smaller one as frame
// edits of the image in place.

#include <gtest/gtest.h>

#include <algorithm>

#include "backends/terminal/picture/kitty_encoder.h"
#include "backends/terminal/picture/picture_writer.h"

namespace tankora {
namespace {

// The top `rows` surface rows lit across the whole width, the rest dark.
PictureBits top_rows_lit(int rows) {
  PictureBits bits{};
  std::fill_n(bits.begin(), static_cast<std::size_t>(rows) * Surface::kRowBytes, 0xFF);
  return bits;
}

TEST(KittyWholeImage, FromTheThresholdOnTheChangeIsTheWholeImage) {
  PicturePlace place;
  place.factors = {2, 5};
  const std::string whole = kitty_delete_image(kPictureImageId);
  // The threshold's rows, one fewer, and all of them.
  const int at = Surface::kHeight * kKittyWholeImagePercent / 100;
  struct Case {
    int rows;
    bool whole;
  };
  for (const Case c : {Case{at - 1, false}, Case{at, true}, Case{Surface::kHeight, true},
                       Case{1, false}}) {
    SCOPED_TRACE(c.rows);
    PictureWriter writer(PictureProtocol::kKitty, place, PixelSize{16, 40});
    writer.write(PictureBits{});
    const std::string bytes = writer.write(top_rows_lit(c.rows));
    EXPECT_EQ(bytes.starts_with(whole), c.whole);
    // Edits replace a rectangle of the stored image in place, with no new placement.
    EXPECT_EQ(bytes.find("a=f") != std::string::npos, !c.whole);
  }
  // Sixel knows no whole image: a change is always its rectangle.
  PictureWriter sixel(PictureProtocol::kSixel, place, PixelSize{16, 40});
  sixel.write(PictureBits{});
  EXPECT_FALSE(sixel.write(top_rows_lit(Surface::kHeight)).starts_with(whole));
}

}  // namespace
}  // namespace tankora
