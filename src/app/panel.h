#pragma once

#include <string_view>

namespace tankora {

struct RunState;

// The four framed panels: a double box, a shadow outline up and to the right, the strip between
// them filled with the halftone, and a rule under the heading.
enum class Panel { kTitle, kFarewell, kDialog, kResults };

// Draws the panel on a cleared screen. The dialog panel's heading is printed at row 8, column 29
// after the fill and before the rule; the other panels' headings are the caller's.
void draw_panel(RunState& state, Panel panel, std::string_view dialog_heading = {});

}  // namespace tankora
