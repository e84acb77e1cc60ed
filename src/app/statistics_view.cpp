/*
 * Derives three more fuel figures from one miles-per-gallon value, prints them beside the log
 * summary, then holds the screen until Q. Drawing goes straight to the console without clearing
 * it, so what is already on screen stays around the column.
 */
#include "app/statistics_view.h"

#include <array>
#include <string_view>

#include "app/placed_text.h"
#include "run/run_state.h"
#include "core/single.h"
#include "entry/using_format.h"

namespace tankora {
namespace {

// The statistics' own conversion constants, as singles (not the trip entry's 3.785411784).
constexpr float kLitresPerGallon = 3.79f;
constexpr float kKilometresPerMile = 1.61f;

void print_value_at(Console& console, int row, int column, std::string_view picture,
                    float value) {
  console.place_cursor(row, column);
  print_using(console, picture, value);
}

constexpr std::array<PlacedText, 2> kQuitPrompt{{
    {21, 59, "Press"},
    {23, 59, "(Q) to Quit."},
}};

}  // namespace

void show_statistics(RunState& state, float figure, const LogSummary& summary) {
  Console& console = state.console;
  const float miles_per_litre = divide_single(figure, kLitresPerGallon);
  const float km_per_gallon = store_single(static_cast<long double>(figure) * kKilometresPerMile);
  // Starts from the already rounded miles_per_litre, so working it out directly from figure could
  // change the last bit. A figure of 30 gives about 7.92 miles per litre, 48.30 km per gallon and
  // 12.74 km per litre.
  const float km_per_litre =
      store_single(static_cast<long double>(miles_per_litre) * kKilometresPerMile);

  print_at(console, {6, 59, "Miles per Gallon"});
  // Column 69 puts this "=" under those of the summary rows, whose ten-character labels start at
  // column 59.
  print_value_at(console, 7, 69, "=##.##", figure);
  print_value_at(console, 9, 59, "Average   =##.##", summary.average);
  print_value_at(console, 10, 59, "Max       =##.##", summary.maximum);
  print_value_at(console, 11, 59, "Min       =##.##", summary.minimum);
  print_at(console, {13, 59, "Miles per Litre"});
  print_value_at(console, 14, 69, "=##.##", miles_per_litre);
  print_at(console, {15, 59, "Km per Gallon"});
  print_value_at(console, 16, 69, "=##.##", km_per_gallon);
  print_at(console, {17, 59, "Km per Litre"});
  print_value_at(console, 18, 69, "=##.##", km_per_litre);

  for (;;) {
    // Printed again after every key that is not Q or q.
    print_all(console, kQuitPrompt);
    const std::uint8_t key = console.key_wait();
    if (key == 'Q' || key == 'q') return;
  }
}

}  // namespace tankora
