#include "app/results_view.h"

#include <array>
#include <span>

#include "screen/fill_tile.h"
#include "screen/line_chain.h"
#include "app/panel.h"
#include "app/single_sum.h"
#include "app/placed_text.h"
#include "log/mileage_log.h"
#include "core/run_end.h"
#include "run/run_state.h"
#include "core/single.h"
#include "entry/using_format.h"

namespace tankora {
namespace {

struct Line {
  PixelPoint from;
  PixelPoint to;
};

constexpr std::array<PlacedText, 3> kHeadings{{
    {4, 28, "Graph"},
    {4, 63, "Statistics"},
    {6, 5, "MPG"},
}};

constexpr std::array<Line, 5> kFrameLines{{
    {{90, 169}, {450, 169}},   // x axis
    {{90, 169}, {90, 48}},     // y axis
    {{455, 15}, {455, 187}},   // column divider
    {{456, 15}, {456, 187}},
    {{456, 151}, {617, 151}},  // separator above the quit prompt
}};

constexpr std::array<PlacedText, 4> kAxisLabels{{
    {7, 9, "60"},
    {12, 9, "40"},
    {17, 9, "20"},
    {22, 10, "0"},
}};

constexpr std::array<std::int16_t, 4> kTickRows{48, 88, 128, 169};

constexpr std::array<Line, 3> kArrow{{
    {{43, 171}, {43, 176}},
    {{43, 171}, {40, 174}},
    {{43, 171}, {46, 174}},
}};

constexpr std::array<Line, 2> kGridLines{{
    {{89, 88}, {450, 88}},
    {{89, 128}, {450, 128}},
}};

// The world window of the trend line: world (0, 0) is two rows above the x axis, world x = 360
// the axis's last column but one, world y = 120 the top tick.
constexpr float kWorldLeft = -90, kWorldTop = 168, kWorldRight = 550, kWorldBottom = -32;

void draw_lines(Surface& surface, std::span<const Line> lines) {
  for (const Line& line : lines) surface.draw_line(line.from, line.to);
}

// The bar of height 2 x figure standing on y = 168 at x = 40..46, in single coordinates.
void draw_bar(Surface& surface, float figure) {
  const float bx = 40, by = 168;
  const float h = store_single(2.0L * figure);
  const float top = store_single(static_cast<long double>(by) - h);
  const float right = store_single(static_cast<long double>(bx) + 6);
  surface.draw_line(SinglePoint{bx, by}, SinglePoint{bx, top});
  surface.draw_line(SinglePoint{right, by}, SinglePoint{right, top});
  surface.draw_line(SinglePoint{bx, top}, SinglePoint{right, top});
  surface.draw_line(SinglePoint{bx, by}, SinglePoint{right, by});
  // The start point is fixed: for small or negative figures it lies outside the bar.
  surface.fill(PixelPoint{42, 166}, kFillTile);
}

// The passes take the figures a batch at a time, as many as the log's reader finds in its
// buffer, and handle them one by one in the order read: the same figures, errors and ends as one
// record per test of the end of the file.
using FigureBatch = std::array<float, 64>;

void count_and_sum(MileageLog& log, LogSummary& summary) {
  log.open_for_reading();
  summary.count = 0;
  summary.sum = 0;
  FigureBatch figures;
  while (!log.end_of_file()) {
    const std::size_t read = log.read_figures(figures);
    for (const float figure : std::span(figures).first(read)) {
      summary.sum = add_singles(summary.sum, figure);
      summary.count = add_singles(summary.count, 1);
    }
  }
  log.close();
  summary.average = divide_single(summary.sum, summary.count);
  summary.x_step = divide_single(360, summary.count);
}

// The k-th record is plotted at world x = k x step, by repeated single addition, and world
// y = twice its figure, each point joined to the one before. The loop lies outside the scope
// that owns the chain: where exceptions are handled by the page's JavaScript, every call made in
// a scope with something to destroy on the way out goes through it, once per record here.
void plot_records(MileageLog& log, LineChain& line, float x_step) {
  float x = 0;
  FigureBatch figures;
  while (!log.end_of_file()) {
    const std::size_t read = log.read_figures(figures);
    for (const float figure : std::span(figures).first(read)) {
      x = add_singles(x, x_step);
      line.line_to(SinglePoint{x, add_singles(figure, figure)});
    }
  }
}

// The trend from the origin on.
void draw_trend_line(Surface& surface, MileageLog& log, const LogSummary& summary) {
  log.open_for_reading();
  surface.reset_viewport();
  surface.set_world_window(kWorldLeft, kWorldTop, kWorldRight, kWorldBottom);
  LineChain line(surface, SinglePoint{0, 0});
  plot_records(log, line, summary.x_step);
  line.finish();
  log.close();
}

// The segment from the origin to the first point is cleared again, and the y axis restored where
// that segment started.
void remove_lead_in(Surface& surface, MileageLog& log, const LogSummary& summary) {
  log.open_for_reading();
  const float first = log.read_record().figure;
  surface.draw_line(SinglePoint{0, 0},
                    SinglePoint{store_single(0.0L + summary.x_step), store_single(2.0L * first)},
                    0);
  log.close();
  surface.draw_line(SinglePoint{0, 0}, SinglePoint{0, 120});
}

// The extremes start from the first record, so they are always figures of the log.
void find_extremes(MileageLog& log, LogSummary& summary) {
  log.open_for_reading();
  FigureBatch figures;
  bool first = true;
  while (!log.end_of_file()) {
    const std::size_t read = log.read_figures(figures);
    for (const float figure : std::span(figures).first(read)) {
      if (first) {
        summary.maximum = summary.minimum = figure;
        first = false;
      }
      if (figure > summary.maximum) summary.maximum = figure;
      if (figure < summary.minimum) summary.minimum = figure;
    }
  }
  log.close();
}

}  // namespace

LogSummary show_results(RunState& state, MileageLog& log, float figure) {
  Console& console = state.console;
  Surface& surface = state.surface;
  LogSummary summary;

  console.clear_screen();
  draw_panel(state, Panel::kResults);
  print_all(console, kHeadings);

  log.append_record(figure);

  draw_lines(surface, kFrameLines);
  print_all(console, kAxisLabels);
  for (std::int16_t y : kTickRows) surface.draw_line(PixelPoint{89, y}, PixelPoint{84, y});
  draw_bar(surface, figure);
  draw_lines(surface, kArrow);

  console.place_cursor(23, 4);
  print_using(console, "##.##", figure);

  count_and_sum(log, summary);
  draw_trend_line(surface, log, summary);
  remove_lead_in(surface, log, summary);
  find_extremes(log, summary);

  console.place_cursor(23, 33);
  print_using(console, "Number of records ####", summary.count);

  surface.reset_viewport();
  surface.reset_world_window();
  draw_lines(surface, kGridLines);
  return summary;
}

}  // namespace tankora
