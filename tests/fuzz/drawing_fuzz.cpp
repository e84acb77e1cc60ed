// Arbitrary drawing: lines and boxes from integer pairs anywhere in the 16-bit range and from
// finite singles, with and without a world window of arbitrary corners; fills with arbitrary
// tiles, the program's tile among them; clear screen, reset viewport, cell inversion and display
// set-up with arbitrary arguments. After every operation the surface must equal a model that
// draws pixel by pixel (model/drawing_model.h says which of its parts are reference
// implementations): the same pixels, the same last point, the same count of filled pixels and
// the same error, so that "Overflow" comes exactly where the clipping rule's division refuses,
// and nothing else is ever raised. Every fill must also keep to the region rule, found here by a
// plain search of the picture: it changes only clear pixels of the 4-connected clear region
// around its start, each to its tile bit, and reports how many. The surface lives on the heap on
// its own, so that ASan sees any access past its bitmap.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "model/drawing_model.h"
#include "core/run_end.h"
#include "screen/fill_tile.h"
#include "screen/geometry.h"
#include "screen/surface.h"

using namespace tankora;
using namespace tankora::fuzz;

namespace {

constexpr int kMaxOperations = 48;

using Outcome = std::optional<ErrorCode>;

template <typename Operation>
Outcome outcome_of(Operation&& operation) {
  try {
    operation();
    return std::nullopt;
  } catch (const RunEnd& error) {
    return error.code();
  }
}

std::string name_of(const Outcome& outcome) {
  return outcome ? "error " + std::to_string(static_cast<int>(*outcome)) : std::string("no error");
}

// A coordinate: anywhere in the 16-bit range, or (more often) near the screen, where clipping
// and drawing meet.
std::int16_t coordinate(FuzzInput& input) {
  const std::uint8_t how = input.byte();
  if (how < 96) return input.i16();
  if (how < 112) return static_cast<std::int16_t>(input.in_range(-9000, 9000));
  return static_cast<std::int16_t>(input.in_range(-40, 680));
}

// A finite single, or nothing for a bit pattern that is not one.
std::optional<float> single(FuzzInput& input) {
  const std::uint8_t how = input.byte();
  float value = 0;
  if (how < 128) {
    value = input.single();
  } else if (how < 192) {
    value = static_cast<float>(input.in_range(-1000, 1000)) / 4.0F;  // halves and quarters
  } else {
    value = static_cast<float>(input.i16());
  }
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

int colour(FuzzInput& input) {
  const std::uint8_t how = input.byte();
  if (how < 200) return how < 150 ? 1 : 0;
  return static_cast<int>(input.i16()) * 3;  // only the low 8 bits count
}

class Drawing {
 public:
  Drawing() : surface_(std::make_unique<Surface>()) {}

  // Runs one operation on both; false once an error has ended the drawing.
  bool step(FuzzInput& input, int index) {
    const std::uint8_t op = input.byte() % 14;
    Outcome got;
    Outcome want;
    std::string what;
    switch (op) {
      case 0:
      case 1: {
        const PixelPoint a{coordinate(input), coordinate(input)};
        const PixelPoint b{coordinate(input), coordinate(input)};
        const int c = colour(input);
        what = "line " + text(a) + " " + text(b);
        const bool as_box = op == 1;
        if (as_box) what = "box " + text(a) + " " + text(b);
        got = outcome_of([&] { as_box ? surface_->draw_box(a, b, c) : surface_->draw_line(a, b, c); });
        want = as_box ? model_.box({a.x, a.y}, {b.x, b.y}, c) : model_.line({a.x, a.y}, {b.x, b.y}, c);
        break;
      }
      case 2:
      case 3: {
        const auto ax = single(input), ay = single(input), bx = single(input), by = single(input);
        const int c = colour(input);
        if (!ax || !ay || !bx || !by) return true;
        const bool as_box = op == 3;
        what = (as_box ? "box " : "line ") + text(*ax, *ay) + " " + text(*bx, *by);
        got = outcome_of([&] {
          as_box ? surface_->draw_box(SinglePoint{*ax, *ay}, SinglePoint{*bx, *by}, c)
                 : surface_->draw_line(SinglePoint{*ax, *ay}, SinglePoint{*bx, *by}, c);
        });
        want = as_box ? model_.box(*ax, *ay, *bx, *by, c) : model_.line(*ax, *ay, *bx, *by, c);
        break;
      }
      case 4:
      case 5: {
        const PixelPoint start{coordinate(input), coordinate(input)};
        std::vector<std::uint8_t> tile(kFillTile.begin(), kFillTile.end());
        if (op == 5) {
          const std::size_t length = input.byte() % 70;
          tile.clear();
          for (std::size_t i = 0; i < length; ++i) tile.push_back(input.byte());
        }
        what = "fill " + text(start) + " tile of " + std::to_string(tile.size());
        long got_count = 0;
        long want_count = 0;
        const Surface before = *surface_;
        got = outcome_of([&] { got_count = surface_->fill(start, tile); });
        want = model_.fill({start.x, start.y}, tile, want_count);
        // The start as the fill saw it: mapped by a world window in force, and left as the last point.
        if (!got) check_fill_region(before, surface_->last_point(), tile, got_count, index);
        if (!got && !want) {
          FUZZ_CHECK(got_count == want_count, "operation " + std::to_string(index) + " " + what +
                                                  ": filled " + std::to_string(got_count) +
                                                  ", model " + std::to_string(want_count));
        }
        break;
      }
      case 6:
      case 7: {
        const auto x1 = single(input), y1 = single(input), x2 = single(input), y2 = single(input);
        if (!x1 || !y1 || !x2 || !y2) return true;
        // Corners sharing a coordinate now and then.
        const float x2v = op == 7 && (input.byte() & 3) == 0 ? *x1 : *x2;
        what = "world window " + text(*x1, *y1) + " " + text(x2v, *y2);
        got = outcome_of([&] { surface_->set_world_window(*x1, *y1, x2v, *y2); });
        want = model_.set_world_window(*x1, *y1, x2v, *y2);
        break;
      }
      case 8:
        what = "reset world window";
        got = outcome_of([&] { surface_->reset_world_window(); });
        want = model_.reset_world_window();
        break;
      case 9:
        what = "reset viewport";
        got = outcome_of([&] { surface_->reset_viewport(); });
        want = model_.reset_viewport();
        break;
      case 10:
        what = "clear";
        got = outcome_of([&] { surface_->clear(); });
        want = model_.clear();
        break;
      case 11: {
        const int row = input.in_range(-1, 27), column = input.in_range(-1, 82);
        const int first = input.in_range(-1, 8), last = input.in_range(-1, 8);
        what = "invert cell " + std::to_string(row) + "," + std::to_string(column);
        got = outcome_of([&] { surface_->invert_cell_rows(row, column, first, last); });
        want = model_.invert_cell_rows(row, column, first, last);
        break;
      }
      default: {
        what = "set up display";
        got = outcome_of([&] { surface_->set_up_display(); });
        want = model_.set_up_display();
        break;
      }
    }
    const auto where = [&] { return "operation " + std::to_string(index) + " " + what + ": "; };
    FUZZ_CHECK(got == want, where() + "surface " + name_of(got) + ", model " + name_of(want));
    FUZZ_CHECK(std::memcmp(surface_->bytes().data(), model_.bytes().data(), model_.bytes().size()) == 0,
               where() + "pixels differ" + first_difference());
    FUZZ_CHECK(surface_->graphics_mode() == model_.graphics_mode() &&
                   surface_->world_window_in_force() == model_.world_window() &&
                   surface_->viewport() == kScreenRect,
               where() + "drawing state differs");
    // After an error the run would end; where the last point stands then is of no account.
    if (got) return false;
    FUZZ_CHECK(surface_->last_point().x == model_.last_point().x &&
                   surface_->last_point().y == model_.last_point().y,
               where() + "last point " + text(surface_->last_point()) + ", model " +
                   text(PixelPoint{model_.last_point().x, model_.last_point().y}));
    return true;
  }

 private:
  // The region rule of a fill that raised nothing, found by a search of the picture before it.
  void check_fill_region(const Surface& before, PixelPoint start, const std::vector<std::uint8_t>& tile,
                         long count, int index) const {
    std::vector<bool> region(static_cast<std::size_t>(Surface::kWidth * Surface::kHeight), false);
    const auto slot = [](int x, int y) { return static_cast<std::size_t>(y * Surface::kWidth + x); };
    if (before.graphics_mode() && kScreenRect.contains(start) && !before.pixel(start.x, start.y)) {
      std::vector<PixelPoint> open{start};
      region[slot(start.x, start.y)] = true;
      while (!open.empty()) {
        const PixelPoint p = open.back();
        open.pop_back();
        const PixelPoint next[] = {{static_cast<std::int16_t>(p.x - 1), p.y},
                                   {static_cast<std::int16_t>(p.x + 1), p.y},
                                   {p.x, static_cast<std::int16_t>(p.y - 1)},
                                   {p.x, static_cast<std::int16_t>(p.y + 1)}};
        for (const PixelPoint& n : next) {
          if (!kScreenRect.contains(n) || before.pixel(n.x, n.y) || region[slot(n.x, n.y)]) continue;
          region[slot(n.x, n.y)] = true;
          open.push_back(n);
        }
      }
    }
    long changed = 0;
    for (int y = 0; y < Surface::kHeight; ++y) {
      for (int x = 0; x < Surface::kWidth; ++x) {
        const bool now = surface_->pixel(x, y);
        if (now == before.pixel(x, y)) continue;
        ++changed;
        const bool bit = (tile[static_cast<std::size_t>(y) % tile.size()] >> (7 - x % 8)) & 1;
        FUZZ_CHECK(region[slot(x, y)] && now == bit,
                   "operation " + std::to_string(index) + " fill " + text(start) + " changed (" +
                       std::to_string(x) + "," + std::to_string(y) + ") outside its region or not to its tile bit");
      }
    }
    FUZZ_CHECK(changed == count, "operation " + std::to_string(index) + " fill " + text(start) +
                                     " reported " + std::to_string(count) + " changes, made " +
                                     std::to_string(changed));
  }

  static std::string text(PixelPoint p) {
    return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
  }
  static std::string text(float x, float y) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "(%.9g,%.9g)", static_cast<double>(x), static_cast<double>(y));
    return buffer;
  }
  std::string first_difference() const {
    for (int y = 0; y < Surface::kHeight; ++y) {
      for (int x = 0; x < Surface::kWidth; ++x) {
        if (surface_->pixel(x, y) != model_.pixel(x, y)) {
          return " first at (" + std::to_string(x) + "," + std::to_string(y) + "): surface " +
                 std::to_string(surface_->pixel(x, y)) + ", model " + std::to_string(model_.pixel(x, y));
        }
      }
    }
    return "";
  }

  std::unique_ptr<Surface> surface_;
  ModelSurface model_;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  Drawing drawing;
  // Most runs draw on a display that is set up; some call the operations before.
  if (input.byte() < 240) {
    std::uint8_t setup[] = {13, 0};
    FuzzInput first(setup, sizeof setup);
    drawing.step(first, -1);
  }
  for (int index = 0; index < kMaxOperations && !input.empty(); ++index) {
    if (!drawing.step(input, index)) break;
  }
  return 0;
}
