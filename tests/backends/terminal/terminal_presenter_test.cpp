// The presenter in cell mode in a terminal of fewer than 25 rows: the band of rows that holds
// the screen, following the content, and the notice only where it does not fit.

#include "backends/terminal/terminal_presenter.h"

#include <gtest/gtest.h>

#include "screen/surface.h"
#include "support/screen_text.h"

namespace tankora {
namespace {

class PresenterBand : public ::testing::Test {
 protected:
  PresenterBand() { surface_.set_up_display(); }
  void fit_rows(int rows) { presenter_.fit(TerminalRoom{80, rows, {}}, TerminalAbilities{}); }
  std::string show() {
    presenter_.take(surface_);
    return presenter_.show(false);
  }

  TerminalPresenter presenter_{TerminalControls::ansi_forms(), DotStyle::kQuadrants,
                               GlyphCodes::kAll};
  Surface surface_;
};

TEST_F(PresenterBand, TwentyFourRowsShowTheScreenFromRowOneUntilRowTwentyFiveHoldsSomething) {
  fit_rows(24);
  put_text(surface_, 2, 1, "top");
  put_text(surface_, 24, 1, "low");
  EXPECT_EQ(show(), "\x1b[m\x1b[2J\x1b[2;1Htop\x1b[24;1Hlow");
  EXPECT_FALSE(presenter_.too_small());

  // The legend on row 25: the band moves down one row, every row is written where it now shows.
  put_text(surface_, 25, 1, "F1");
  EXPECT_EQ(show(), "\x1b[1;1Htop\x1b[2;1H   \x1b[23;1Hlow\x1b[24;1HF1 ");
  EXPECT_FALSE(presenter_.too_small());

  // Row 1 used as well: 25 rows do not fit in 24, and the notice stands in.
  put_text(surface_, 1, 1, "1");
  EXPECT_EQ(show().rfind("\x1b[m\x1b[2J\x1b[1;1HPlease enlarge the terminal to 80 x 25", 0), 0u);
  EXPECT_TRUE(presenter_.too_small());

  // Room again: the screen comes back whole.
  fit_rows(25);
  EXPECT_FALSE(presenter_.too_small());
  EXPECT_EQ(presenter_.show(false),
            "\x1b[m\x1b[2J\x1b[1;1H1\x1b[2;1Htop\x1b[24;1Hlow\x1b[25;1HF1");
}

TEST_F(PresenterBand, TenRowsShowTenRowsOfContentAndTheNoticeForMore) {
  fit_rows(10);
  put_text(surface_, 12, 25, "Miles done ? ");
  EXPECT_EQ(show(), "\x1b[m\x1b[2J\x1b[1;25HMiles\x1b[Cdone\x1b[C?");
  put_text(surface_, 21, 25, "Number");
  EXPECT_EQ(show(), "\x1b[10;25HNumber");  // rows 12 to 21: the band stays
  put_text(surface_, 22, 25, "x");
  show();
  EXPECT_TRUE(presenter_.too_small());
}

}  // namespace
}  // namespace tankora

namespace tankora {
namespace {

// In a terminal larger than the screen the grid is centred by whole cells, as the picture is,
// and moves with a resize; a band of fewer rows keeps to the top.
TEST(PresenterPlace, TheGridIsCentredByWholeCellsAndFollowsResizes) {
  TerminalPresenter presenter{TerminalControls::ansi_forms(), DotStyle::kQuadrants,
                              GlyphCodes::kAll};
  Surface surface;
  surface.set_up_display();
  put_text(surface, 1, 1, "A");
  put_text(surface, 24, 80, "Z");
  presenter.fit(TerminalRoom{101, 30, {}}, TerminalAbilities{});
  presenter.take(surface);
  EXPECT_EQ(presenter.show(false), "\x1b[m\x1b[2J\x1b[3;11HA\x1b[26;90HZ");
  presenter.fit(TerminalRoom{80, 25, {}}, TerminalAbilities{});
  EXPECT_EQ(presenter.show(false), "\x1b[m\x1b[2J\x1b[1;1HA\x1b[24;80HZ");
  presenter.fit(TerminalRoom{120, 24, {}}, TerminalAbilities{});
  EXPECT_EQ(presenter.show(false), "\x1b[m\x1b[2J\x1b[1;21HA\x1b[24;100HZ");
}

}  // namespace
}  // namespace tankora
