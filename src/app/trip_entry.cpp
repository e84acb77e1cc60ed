/*
 * Asks for a fuel unit, then miles and fuel, and turns them into one miles-per-gallon figure. The
 * unit comes first because both the fuel prompt and the formula depend on it.
 */
#include "app/trip_entry.h"

#include <array>
#include <string_view>

#include "app/panel.h"
#include "app/placed_text.h"
#include "run/run_state.h"
#include "core/single.h"
#include "entry/value_entry.h"

namespace tankora {
namespace {

// Litres in one US gallon, held at double precision.
constexpr double kLitresPerGallon = 3.785411784;

FuelUnit choose_fuel_unit(RunState& state) {
  static constexpr std::array<PlacedText, 2> kChoices{{
      {12, 25, "(G)allons"},
      {13, 25, "(L)itres"},
  }};
  // Any other key clears the screen and draws the whole choice again.
  for (;;) {
    state.console.clear_screen();
    draw_panel(state, Panel::kDialog, "Choose fuel units");
    print_all(state.console, kChoices);
    const std::uint8_t key = state.console.key_wait();
    if (key == 'G' || key == 'g') return FuelUnit::kGallons;
    if (key == 'L' || key == 'l') return FuelUnit::kLitres;
  }
}

// Asks at the same place until the value is not exactly zero.
float ask_non_zero(RunState& state, int row, std::string_view prompt) {
  // Only zero is refused, so a negative value passes; for fuel this keeps the later division from
  // having a zero divisor.
  for (;;) {
    state.console.place_cursor(row, 25);
    const float value = ValueEntry(state.console, prompt);
    if (value != 0.0f) return value;
  }
}

}  // namespace

float miles_per_gallon(float miles, float fuel, FuelUnit unit) {
  if (unit == FuelUnit::kGallons) return divide_single(miles, fuel);
  // The factor is rounded before miles are applied, so reordering could change the last bit. For
  // 300 miles on 40 litres it is about 0.0946, giving about 28.39. Very small litres can overflow
  // here even if the final product would fit.
  const float litre_factor = divide_single(static_cast<long double>(kLitresPerGallon), fuel);
  return store_single(static_cast<long double>(miles) * litre_factor);
}

float run_trip_entry(RunState& state) {
  const FuelUnit unit = choose_fuel_unit(state);
  state.console.clear_screen();
  draw_panel(state, Panel::kDialog, "Enter Mileage Variables");
  const float miles = ask_non_zero(state, 12, "Miles done ");
  const float fuel = ask_non_zero(
      state, 14, unit == FuelUnit::kGallons ? "Number of Gallons used" : "Number of litres used");
  return miles_per_gallon(miles, fuel, unit);
}

}  // namespace tankora
