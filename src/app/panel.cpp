/*
 * Looks up a panel's pixel coordinates in constant tables and draws from them in one fixed order,
 * shared by all the panels. Only the dialog's heading is printed here.
 */
#include "app/panel.h"

#include <array>

#include "screen/fill_tile.h"
#include "run/run_state.h"

namespace tankora {
namespace {

struct Segment {
  PixelPoint from;
  PixelPoint to;
};

struct PanelShape {
  PixelPoint outer_first, outer_second;
  PixelPoint inner_first, inner_second;
  // Each line starts where the one before ends. The first starts one pixel above the outer box and
  // the last ends one pixel to its right, so box and outline together enclose the strip.
  std::array<Segment, 4> shadow;
  // Must lie inside that strip: on the large panel (35, 15) is between the outline's top at y = 12
  // and the box's at y = 20.
  PixelPoint fill_point;
  Segment rule;
};

constexpr PanelShape kLargePanel(std::int16_t rule_y) {
  return {{20, 20}, {619, 179}, {21, 21}, {618, 178},
          {{{{30, 19}, {30, 12}}, {{30, 12}, {629, 12}}, {{629, 12}, {629, 172}},
            {{629, 172}, {620, 172}}}},
          {35, 15}, {{22, rule_y}, {617, rule_y}}};
}

constexpr PanelShape kDialogPanel{
    {160, 50}, {460, 150}, {161, 51}, {459, 149},
    {{{{170, 49}, {170, 42}}, {{170, 42}, {470, 42}}, {{470, 42}, {470, 142}},
      {{470, 142}, {461, 142}}}},
    {175, 45}, {{161, 68}, {459, 68}}};

constexpr PanelShape kResultsPanel{
    {15, 15}, {619, 189}, {16, 16}, {618, 188},
    {{{{25, 14}, {25, 7}}, {{25, 7}, {629, 7}}, {{629, 7}, {629, 183}}, {{629, 183}, {620, 183}}}},
    {30, 10}, {{16, 36}, {617, 36}}};

PanelShape shape_of(Panel panel) {
  switch (panel) {
    case Panel::kTitle: return kLargePanel(54);
    case Panel::kFarewell: return kLargePanel(44);
    case Panel::kDialog: return kDialogPanel;
    case Panel::kResults: return kResultsPanel;
  }
  // Reached only by a value that is none of the four enumerators.
  return kResultsPanel;
}

}  // namespace

void draw_panel(RunState& state, Panel panel, std::string_view dialog_heading) {
  const PanelShape shape = shape_of(panel);
  Surface& surface = state.surface;
  surface.draw_box(shape.outer_first, shape.outer_second);
  surface.draw_box(shape.inner_first, shape.inner_second);
  for (const Segment& segment : shape.shadow) surface.draw_line(segment.from, segment.to);
  // Comes after the boxes and the shadow, whose lines bound the strip.
  surface.fill(shape.fill_point, kFillTile);
  if (panel == Panel::kDialog) {
    state.console.place_cursor(8, 29);
    state.console.print_text(dialog_heading);
  }
  surface.draw_line(shape.rule.from, shape.rule.to);
}

}  // namespace tankora
