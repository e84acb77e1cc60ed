// Drawing speed against plain pixel-by-pixel versions of the same operations, timed side by side
// in the same iterations so that the reported ratio holds on a noisy machine. The counter
// plain_over_fast is how many times longer the plain version took.

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <deque>
#include <random>
#include <vector>

#include "screen/clip.h"
#include "screen/line.h"
#include "screen/surface.h"
#include "support/plain_fill.h"
#include "support/surface_ascii.h"

namespace tankora {
namespace {



using testing::PlainFill;
using testing::tile_bit;


// A line through the same clipping, then every pixel set on its own.
void plain_line(Surface& surface, PixelPoint a, PixelPoint b) {
  // Clipping comes first, so step_line walks only between the visible ends. When clip_line yields
  // nothing, no pixel is touched.
  if (const auto visible = clip_line(a, b, kScreenRect)) {
    step_line(visible->first, visible->second,
              [&](int x, int y) { surface.set_pixel(x, y, true); });
  }
}

// Both surfaces must hold the same number of bytes: std::equal takes its length from a alone and
// reads b just as far.
bool same_pixels(const Surface& a, const Surface& b) {
  return std::equal(a.bytes().begin(), a.bytes().end(), b.bytes().begin());
}

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Display setup happens here, so the fast and plain sides start from the same state.
Surface ready_surface() {
  Surface surface;
  surface.set_up_display();
  return surface;
}

// The results panel's frame, whose strip the program fills, and a nearly full-screen region.
Surface fill_picture(bool open_screen) {
  Surface surface = ready_surface();
  if (open_screen) {
    surface.draw_box(at(2, 2), at(637, 197));
    surface.draw_box(at(300, 60), at(340, 120));
  } else {
    surface.draw_box(at(15, 15), at(619, 189));
    surface.draw_box(at(16, 16), at(618, 188));
    // These four lines close onto the outer box: down to its top edge at y 15, and back to its
    // right edge at x 619. Leave a gap and the strip is no longer enclosed.
    surface.draw_line(at(25, 14), at(25, 7));
    surface.draw_line(at(25, 7), at(629, 7));
    surface.draw_line(at(629, 7), at(629, 183));
    surface.draw_line(at(629, 183), at(620, 183));
  }
  return surface;
}

void BM_FillLargeRegion(benchmark::State& state) {
  const bool open_screen = state.range(0) == 1;
  const Surface base = fill_picture(open_screen);
  // Each start must lie inside its region: (30, 10) is in the strip between y 7 and y 15, and
  // (100, 100) is inside the large box but outside the small one.
  const PixelPoint start = open_screen ? at(100, 100) : at(30, 10);
  {
    Surface fast = base;
    Surface plain = base;
    // Checked once before timing: the counts of changed pixels first, then the pixels, since a
    // ratio between differing results would mean nothing.
    if (fast.fill(start, kFillTile) != PlainFill(plain).run(start) || !same_pixels(fast, plain)) {
      state.SkipWithError("the fill and its plain version disagree");
      return;
    }
  }
  double fast_seconds = 0;
  double plain_seconds = 0;
  long changed = 0;
  for (auto _ : state) {
    // Fresh copies each time, because a region already filled would leave the next iteration no
    // equal work. They are made before the clock is read, so copying stays out of the ratio.
    Surface fast = base;
    Surface plain = base;
    auto started = Clock::now();
    changed = fast.fill(start, kFillTile);
    fast_seconds += seconds_since(started);
    started = Clock::now();
    PlainFill(plain).run(start);
    plain_seconds += seconds_since(started);
    benchmark::DoNotOptimize(fast.bytes().data());
    benchmark::DoNotOptimize(plain.bytes().data());
  }
  state.counters["pixels_changed"] = static_cast<double>(changed);
  // A ratio of summed times: 3 s plain against 0.5 s fast gives 6.
  state.counters["plain_over_fast"] = plain_seconds / fast_seconds;
}
BENCHMARK(BM_FillLargeRegion)->Arg(0)->Arg(1)->ArgName("open_screen");

// Level rules and frames like the panels', upright edges, and random slopes partly off screen.
std::vector<std::pair<PixelPoint, PixelPoint>> line_set(bool level) {
  std::vector<std::pair<PixelPoint, PixelPoint>> lines;
  // The fixed seed repeats the same slopes on each call. The ranges reach past the screen's 640 x
  // 200 on all sides, so clipping gets work too.
  std::mt19937 random(42);
  std::uniform_int_distribution<int> x_of(-200, 840);
  std::uniform_int_distribution<int> y_of(-60, 260);
  for (int i = 0; i < 400; ++i) {
    if (level) {
      const int y = i % 200;
      // Ends shift with i so that lines differ in length: i = 250 gives row 50 from x 28 to x 619.
      lines.push_back({at(i % 37, y), at(639 - i % 23, y)});
    } else {
      lines.push_back({at(x_of(random), y_of(random)), at(x_of(random), y_of(random))});
    }
  }
  return lines;
}

void BM_DrawLines(benchmark::State& state) {
  const bool level = state.range(0) == 1;
  const auto lines = line_set(level);
  {
    Surface fast = ready_surface();
    Surface plain = ready_surface();
    for (const auto& [a, b] : lines) {
      fast.draw_line(a, b);
      plain_line(plain, a, b);
    }
    if (!same_pixels(fast, plain)) {
      state.SkipWithError("the lines and their plain version disagree");
      return;
    }
  }
  double fast_seconds = 0;
  double plain_seconds = 0;
  // The surfaces are kept between iterations, as plain_line only turns pixels on and repeating the
  // set leaves the picture unchanged.
  Surface fast = ready_surface();
  Surface plain = ready_surface();
  for (auto _ : state) {
    auto started = Clock::now();
    for (const auto& [a, b] : lines) fast.draw_line(a, b);
    fast_seconds += seconds_since(started);
    started = Clock::now();
    for (const auto& [a, b] : lines) plain_line(plain, a, b);
    plain_seconds += seconds_since(started);
    benchmark::DoNotOptimize(fast.bytes().data());
    benchmark::DoNotOptimize(plain.bytes().data());
  }
  state.counters["lines"] = static_cast<double>(lines.size());
  state.counters["plain_over_fast"] = plain_seconds / fast_seconds;
}
BENCHMARK(BM_DrawLines)->Arg(1)->Arg(0)->ArgName("level");

}  // namespace
}  // namespace tankora
