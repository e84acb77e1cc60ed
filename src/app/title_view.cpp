/*
 * Shows the opening screen from a constant table of texts over the title panel, then waits for one
 * key. The key's value is dropped, so it only paces the program and chooses nothing.
 */
#include "app/title_view.h"

#include <array>

#include "app/panel.h"
#include "app/placed_text.h"
#include "run/run_state.h"

namespace tankora {

namespace {
constexpr std::array<PlacedText, 9> kTitleTexts{{
    {5, 32, "Tankora 4.4"},
    {10, 8, "Tankora was written to help keep track of the mileage performance"},
    {11, 8, "of your car.  Tankora asks for the number of miles done and the"},
    {12, 8, "amount of fuel used.  The number of miles per gallon is then"},
    {13, 8, "calculated, and the recent performance is then displayed as a"},
    {14, 8, "graph, with general statistics."},
    {16, 8, "Tankora is a simple and easy to use program for those who need to"},
    {17, 8, "keep track of their mileage."},
    {21, 8, "Press any key..."},
}};
}  // namespace

void show_title(RunState& state) {
  // Has to come first, as draw_panel draws onto whatever is there and does not clear it.
  state.console.clear_screen();
  draw_panel(state, Panel::kTitle);
  print_all(state.console, kTitleTexts);
  (void)state.console.key_wait();
}

}  // namespace tankora
