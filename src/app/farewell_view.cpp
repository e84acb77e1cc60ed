/*
 * Shows the closing screen: clears it, draws the farewell panel, prints a constant table of
 * credits over it and blocks until a key arrives. Each entry carries its own cell, so the wording
 * can change without touching the drawing.
 */
#include "app/farewell_view.h"

#include <array>

#include "app/panel.h"
#include "app/placed_text.h"
#include "run/run_state.h"

namespace tankora {

namespace {
// The size is written out: fewer entries than 10 would leave empty texts at row 0, column 0.
constexpr std::array<PlacedText, 10> kFarewellTexts{{
    {5, 24, "Thanks for using Tankora 4.4"},
    {10, 11, "Tankora 4.4 was written by the Tankora authors, who keep it"},
    {11, 11, "up to date for everyone who likes to know what their car does."},
    {13, 11, "The program is a nice little utility to keep track of your"},
    {14, 11, "car's performance."},
    {16, 11, "Tankora is free to use: copy it and share it with anyone you like."},
    {17, 11, "There is no charge for it and nothing to register."},
    {18, 11, "If you find it useful, please consider a small donation to"},
    {19, 11, "the Tankora authors to support further work on the program."},
    {21, 11, "Tankora 4.4, written by the Tankora authors, 2026."},
}};
}  // namespace

void show_farewell(RunState& state) {
  state.console.clear_screen();
  draw_panel(state, Panel::kFarewell);
  print_all(state.console, kFarewellTexts);
  (void)state.console.key_wait();
}

}  // namespace tankora
