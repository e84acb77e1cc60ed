#include "app/panel.h"

#include <gtest/gtest.h>

#include "backends/headless/headless_host.h"
#include "run/run_state.h"
#include "support/golden.h"

namespace tankora {
namespace {

using testing::count_set;
using testing::matches_golden;

struct Rect {
  int left, top, right, bottom;
  int area() const { return (right - left + 1) * (bottom - top + 1); }
};

struct PanelCase {
  const char* name;
  Panel panel;
  Rect top_strip;    // rows between the shadow's top segment and the box
  Rect right_strip;  // columns between the box and the shadow's right leg
  Rect inner;        // inside the inner box
  int rule_y;
  int strip_size;
  int strip_set;
};

// The strips are where the fill may paint; everything else inside the boxes stays clear.
constexpr PanelCase kPanels[] = {
    {"panel_title", Panel::kTitle, {31, 13, 628, 19}, {620, 20, 628, 171}, {22, 22, 617, 177}, 54,
     5554, 2777},
    {"panel_farewell", Panel::kFarewell, {31, 13, 628, 19}, {620, 20, 628, 171},
     {22, 22, 617, 177}, 44, 5554, 2777},
    {"panel_dialog", Panel::kDialog, {171, 43, 469, 49}, {461, 50, 469, 141}, {162, 52, 458, 148},
     68, 2921, 1460},
    {"panel_results", Panel::kResults, {26, 8, 628, 14}, {620, 15, 628, 182}, {17, 17, 617, 187},
     36, 5733, 2867},
};

void PrintTo(const PanelCase& c, std::ostream* out) { *out << c.name; }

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
  EXPECT_EQ(c.top_strip.area() + c.right_strip.area(), c.strip_size);
  EXPECT_EQ(count_set(s, c.top_strip.left, c.top_strip.top, c.top_strip.right,
                      c.top_strip.bottom) +
                count_set(s, c.right_strip.left, c.right_strip.top, c.right_strip.right,
                          c.right_strip.bottom),
            c.strip_set);
  // Every strip pixel holds its tile bit.
  for (const Rect& r : {c.top_strip, c.right_strip}) {
    for (int y = r.top; y <= r.bottom; ++y) {
      for (int x = r.left; x <= r.right; ++x) {
        const bool tile_bit = (y % 4 < 2) ? (x % 2 == 0) : (x % 2 == 1);
        ASSERT_EQ(s.pixel(x, y), tile_bit) << "at (" << x << ", " << y << ")";
      }
    }
  }
  // Inside the boxes only the rule is set (the dialog heading is empty here).
  EXPECT_EQ(count_set(s, c.inner.left, c.inner.top, c.inner.right, c.inner.bottom),
            count_set(s, c.inner.left, c.rule_y, c.inner.right, c.rule_y));
}

TEST_P(PanelTest, MatchesItsGoldenImage) {
  const PanelCase& c = GetParam();
  draw_panel(state, c.panel, c.panel == Panel::kDialog ? "Choose fuel units" : "");
  EXPECT_TRUE(matches_golden(state.surface, c.name));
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
  EXPECT_EQ(count_set(state.surface, 161, 68, 459, 68), 459 - 161 + 1);
  EXPECT_GT(count_set(state.surface, 224, 56, 407, 63), 0);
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
