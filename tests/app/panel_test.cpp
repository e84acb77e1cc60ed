#include "app/panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "backends/headless/headless_host.h"
#include "run/run_state.h"
#include "support/golden.h"
#include "support/screen_text.h"
#include "support/surface_ascii.h"
#include "support/tile_bit.h"

namespace tankora {
namespace {

using testing::matches_golden;

struct Segment {
  int x1, y1, x2, y2;
};

struct PanelCase {
  const char* name;
  Panel panel;
  PixelRect outer;      // the outer box; the inner box is one pixel inside it
  Segment shadow[4];    // the shadow path, in drawing order
  Segment rule;
  PixelRect top_strip;    // rows between the shadow's top segment and the box
  PixelRect right_strip;  // columns between the box and the shadow's right leg
  PixelRect inner;        // inside the inner box
  int strip_set;
};

// The strips are where the fill may paint; everything else inside the boxes stays clear. Strip
// sizes: 598 x 7 + 9 x 152 = 5554 (title, farewell), 299 x 7 + 9 x 92 = 2921 (dialog),
// 603 x 7 + 9 x 168 = 5733 (results).
constexpr PanelCase kPanels[] = {
    {"panel_title", Panel::kTitle, {20, 20, 619, 179},
     {{30, 19, 30, 12}, {30, 12, 629, 12}, {629, 12, 629, 172}, {629, 172, 620, 172}},
     {22, 54, 617, 54}, {31, 13, 628, 19}, {620, 20, 628, 171}, {22, 22, 617, 177}, 2777},
    {"panel_farewell", Panel::kFarewell, {20, 20, 619, 179},
     {{30, 19, 30, 12}, {30, 12, 629, 12}, {629, 12, 629, 172}, {629, 172, 620, 172}},
     {22, 44, 617, 44}, {31, 13, 628, 19}, {620, 20, 628, 171}, {22, 22, 617, 177}, 2777},
    {"panel_dialog", Panel::kDialog, {160, 50, 460, 150},
     {{170, 49, 170, 42}, {170, 42, 470, 42}, {470, 42, 470, 142}, {470, 142, 461, 142}},
     {161, 68, 459, 68}, {171, 43, 469, 49}, {461, 50, 469, 141}, {162, 52, 458, 148}, 1460},
    {"panel_results", Panel::kResults, {15, 15, 619, 189},
     {{25, 14, 25, 7}, {25, 7, 629, 7}, {629, 7, 629, 183}, {629, 183, 620, 183}},
     {16, 36, 617, 36}, {26, 8, 628, 14}, {620, 15, 628, 182}, {17, 17, 617, 187}, 2867},
};

void PrintTo(const PanelCase& c, std::ostream* out) { *out << c.name; }

long area(const PixelRect& r) { return long{r.right - r.left + 1} * (r.bottom - r.top + 1); }

// Whether every pixel of an axis-parallel segment is set.
bool drawn(const Surface& s, const Segment& g) {
  const PixelRect r{std::min(g.x1, g.x2), std::min(g.y1, g.y2), std::max(g.x1, g.x2),
                    std::max(g.y1, g.y2)};
  return count_set(s, r) == area(r);
}

// The four edges of a box.
void expect_box(const Surface& s, const PixelRect& b) {
  for (const Segment& edge : {Segment{b.left, b.top, b.right, b.top},
                              Segment{b.left, b.bottom, b.right, b.bottom},
                              Segment{b.left, b.top, b.left, b.bottom},
                              Segment{b.right, b.top, b.right, b.bottom}}) {
    EXPECT_TRUE(drawn(s, edge)) << "edge (" << edge.x1 << ", " << edge.y1 << ")-(" << edge.x2
                                << ", " << edge.y2 << ")";
  }
}

class PanelTest : public ::testing::TestWithParam<PanelCase> {
 protected:
  HeadlessHost host;
  RunState state{host, host};
  void SetUp() override {
    state.surface.set_up_display();
    state.console.clear_screen();
  }
};

TEST_P(PanelTest, FillsExactlyItsStripWithTheHalftone) {
  const PanelCase& c = GetParam();
  draw_panel(state, c.panel, "");
  const Surface& s = state.surface;
  EXPECT_EQ(count_set(s, c.top_strip) + count_set(s, c.right_strip), c.strip_set);
  // Every strip pixel holds its tile bit.
  for (const PixelRect& r : {c.top_strip, c.right_strip}) {
    for (int y = r.top; y <= r.bottom; ++y) {
      for (int x = r.left; x <= r.right; ++x) {
        ASSERT_EQ(s.pixel(x, y), testing::tile_bit(x, y)) << "at (" << x << ", " << y << ")";
      }
    }
  }
  // Inside the boxes only the rule is set (the dialog heading is empty here).
  EXPECT_EQ(count_set(s, c.inner),
            count_set(s, {c.inner.left, c.rule.y1, c.inner.right, c.rule.y1}));
}

TEST_P(PanelTest, MatchesItsGoldenImage) {
  const PanelCase& c = GetParam();
  const char* heading = c.panel == Panel::kDialog ? "Choose fuel units" : "";
  draw_panel(state, c.panel, heading);
  const Surface& s = state.surface;
  EXPECT_TRUE(matches_golden(s, c.name));
  expect_box(s, c.outer);
  expect_box(s, {c.outer.left + 1, c.outer.top + 1, c.outer.right - 1, c.outer.bottom - 1});
  for (const Segment& g : c.shadow) EXPECT_TRUE(drawn(s, g)) << "shadow segment at x " << g.x1;
  EXPECT_TRUE(drawn(s, c.rule));
  EXPECT_EQ(count_set(s, c.top_strip) + count_set(s, c.right_strip), c.strip_set);
  // Outside the shadow path and the outer box nothing is drawn: the path's bounds hold it all.
  const PixelRect all{c.outer.left, c.shadow[1].y1, c.shadow[2].x1, c.outer.bottom};
  EXPECT_EQ(count_set(s, kScreenRect), count_set(s, all));
  EXPECT_EQ(text_at(s, 8, 29, 17), c.panel == Panel::kDialog ? "Choose fuel units"
                                                             : std::string(17, ' '));
}

INSTANTIATE_TEST_SUITE_P(Panels, PanelTest, ::testing::ValuesIn(kPanels),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DialogPanel, HeadingIsPrintedBeforeTheRuleSoTheRuleStaysWhole) {
  HeadlessHost host;
  RunState state(host, host);
  state.surface.set_up_display();
  state.console.clear_screen();
  draw_panel(state, Panel::kDialog, "Enter Mileage Variables");
  // Row 8 covers y 56..63: the rule at y 68 lies below it and runs unbroken.
  EXPECT_EQ(count_set(state.surface, {161, 68, 459, 68}), 459 - 161 + 1);
  EXPECT_GT(count_set(state.surface, {224, 56, 407, 63}), 0);
}

TEST(DialogPanel, RedrawingAfterAClearedScreenGivesTheSamePicture) {
  HeadlessHost host;
  RunState state(host, host);
  state.surface.set_up_display();
  state.console.clear_screen();
  draw_panel(state, Panel::kDialog, "Choose fuel units");
  const Surface first = state.surface;
  state.console.clear_screen();
  draw_panel(state, Panel::kDialog, "Choose fuel units");
  EXPECT_TRUE(std::equal(first.bytes().begin(), first.bytes().end(),
                         state.surface.bytes().begin()));
}

}  // namespace
}  // namespace tankora
