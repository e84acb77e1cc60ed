// The integer rounding of pixel coordinates and the double arithmetic of the world window's
// mapping against the plain extended arithmetic they stand in for, over large sweeps.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <variant>

#include "core/run_end.h"
#include "screen/pixel_rounding.h"
#include "screen/world_window.h"
#include "support/raised_error.h"

namespace tankora {
namespace {

using testing::error_of;

// Rounding done the plain way: floor, the exact fraction, ties to the even neighbour.
std::optional<std::int16_t> reference_round(long double value) {
  long double whole = std::floor(value);
  const long double fraction = value - whole;
  if (fraction > 0.5L || (fraction == 0.5L && std::fmod(whole, 2.0L) != 0.0L)) whole += 1.0L;
  if (!(whole >= -2147483648.0L && whole <= 2147483647.0L)) return std::nullopt;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(
      static_cast<std::uint32_t>(static_cast<std::int32_t>(whole))));
}

// The pixel, or the error it raises.
using Outcome = std::variant<std::int16_t, ErrorCode>;

Outcome rounded(long double value) {
  std::int16_t pixel = 0;
  if (const auto error = error_of([&] { pixel = round_to_pixel(value); })) return *error;
  return pixel;
}

Outcome reference(long double value) {
  if (const auto pixel = reference_round(value)) return *pixel;
  return ErrorCode::kOverflow;
}

TEST(PixelMappingTest, RoundingAgreesWithFloorAndFractionOverASweep) {
  // Every quarter from -2^17 to 2^17, halves included.
  for (long k = -(1L << 19); k <= (1L << 19); ++k) {
    const long double value = k / 4.0L;
    ASSERT_EQ(rounded(value), reference(value)) << static_cast<double>(value);
  }
  // Values of every size and sign, with their neighbours: tiny ones, 64-bit fractions, the
  // ends of the 32-bit range and of the integer range.
  std::mt19937_64 random(640200);
  std::uniform_int_distribution<int> exponent(-80, 70);
  std::uniform_real_distribution<long double> mantissa(0.5L, 1.0L);
  const long double infinity = std::numeric_limits<long double>::infinity();
  for (int i = 0; i < 300000; ++i) {
    long double value = std::ldexp(mantissa(random), exponent(random));
    if ((random() & 1) != 0) value = -value;
    for (const long double v : {value, std::nextafter(value, infinity), std::nextafter(value, -infinity)}) {
      ASSERT_EQ(rounded(v), reference(v)) << static_cast<double>(v);
    }
  }
  for (const long double edge : {0x1p62L, 0x1p63L, 2147483647.5L, 2147483648.5L, -2147483648.5L,
                                 -2147483649.5L, 0.5L, -0.5L, 0x1p-70L, -0x1p-70L, 0.0L, -0.0L}) {
    for (const long double v : {edge, std::nextafter(edge, infinity), std::nextafter(edge, -infinity)}) {
      ASSERT_EQ(rounded(v), reference(v)) << static_cast<double>(v);
    }
  }
}

// The three ways to map: the extended product of the point, the point of singles, and the
// one coordinate of singles alone.
enum class Form { kExtended, kSingles, kAlone };

Outcome mapped_x(const WorldWindow& window, SinglePoint point, Form form) {
  std::int16_t pixel = 0;
  const auto error = error_of([&] {
    switch (form) {
      case Form::kExtended: pixel = window.to_pixel(point.x, point.y).x; break;
      case Form::kSingles: pixel = window.to_pixel(point).x; break;
      case Form::kAlone: pixel = window.to_pixel_x(point.x); break;
    }
  });
  if (error) return *error;
  return pixel;
}

Outcome mapped_y(const WorldWindow& window, SinglePoint point, Form form) {
  std::int16_t pixel = 0;
  const auto error = error_of([&] {
    switch (form) {
      case Form::kExtended: pixel = window.to_pixel(point.x, point.y).y; break;
      case Form::kSingles: pixel = window.to_pixel(point).y; break;
      case Form::kAlone: pixel = window.to_pixel_y(point.y); break;
    }
  });
  if (error) return *error;
  return pixel;
}

// A point whose other coordinate overflows fails as a whole, so a coordinate alone is compared
// only where the extended product of the point maps.
void expect_same_mapping(const WorldWindow& window, SinglePoint point) {
  const Outcome x = mapped_x(window, point, Form::kExtended);
  const Outcome y = mapped_y(window, point, Form::kExtended);
  ASSERT_EQ(mapped_x(window, point, Form::kSingles), x) << point.x << "," << point.y;
  ASSERT_EQ(mapped_y(window, point, Form::kSingles), y) << point.x << "," << point.y;
  if (!std::holds_alternative<ErrorCode>(x)) {
    ASSERT_EQ(mapped_x(window, point, Form::kAlone), x) << point.x << "," << point.y;
    ASSERT_EQ(mapped_y(window, point, Form::kAlone), y) << point.x << "," << point.y;
  }
  // Each coordinate alone beside the window's corner, which maps to pixel 0: its own
  // "Overflow" is the point's.
  const auto left = static_cast<float>(window.x_min());
  const auto top = static_cast<float>(window.y_max());
  ASSERT_EQ(mapped_x(window, {point.x, top}, Form::kAlone),
            mapped_x(window, {point.x, top}, Form::kExtended)) << point.x;
  ASSERT_EQ(mapped_y(window, {left, point.y}, Form::kAlone),
            mapped_y(window, {left, point.y}, Form::kExtended)) << point.y;
}

TEST(PixelMappingTest, SinglePointsMapAsTheExtendedProductOverASweep) {
  const WorldWindow graph = WorldWindow::spanning(-90, 168, 550, -32, kScreenRect);
  // The trend line's points: x by repeated single addition of 360 / count, y twice a figure.
  for (const float count : {1.0F, 2.0F, 3.0F, 7.0F, 1000.0F, 99991.0F}) {
    const float step = 360.0F / count;
    float x = 0;
    for (int k = 0; k < 100000 && k < count; ++k) {
      x += step;
      expect_same_mapping(graph, {x, 2.0F * (20.0F + static_cast<float>(k % 2000) / 100.0F)});
    }
  }
  // The world coordinates of pixel boundaries, where the products lie next to a half: world
  // x = 230 gives 319.5 in doubles and just below it in the extended product.
  for (int pixel = -700; pixel <= 1400; ++pixel) {
    const long double wx = -90 + (pixel + 0.5L) / graph.scale_x();
    const long double wy = 168 - (pixel + 0.5L) / graph.scale_y();
    for (int nudge = -2; nudge <= 2; ++nudge) {
      const float x = std::nextafter(static_cast<float>(wx), nudge > 0 ? 1e30F : -1e30F);
      const float y = std::nextafter(static_cast<float>(wy), nudge > 0 ? 1e30F : -1e30F);
      expect_same_mapping(graph, {nudge == 0 ? static_cast<float>(wx) : x,
                                  nudge == 0 ? static_cast<float>(wy) : y});
    }
  }
  expect_same_mapping(graph, {230, 0});
  // Any single at all, in this window and in others, up to the range where the extended
  // product overflows the 32 bits.
  std::mt19937 random(19981221);
  std::uniform_int_distribution<int> exponent(-30, 34);
  std::uniform_real_distribution<float> mantissa(0.5F, 1.0F);
  const auto any_single = [&] {
    const float value = std::ldexp(mantissa(random), exponent(random));
    return (random() & 1) != 0 ? -value : value;
  };
  for (int i = 0; i < 100000; ++i) {
    const float x1 = any_single(), y1 = any_single(), x2 = any_single(), y2 = any_single();
    if (x1 == x2 || y1 == y2) continue;
    const WorldWindow window = WorldWindow::spanning(x1, y1, x2, y2, kScreenRect);
    expect_same_mapping(window, {any_single(), any_single()});
    expect_same_mapping(graph, {any_single(), any_single()});
  }
  const float infinity = std::numeric_limits<float>::infinity();
  expect_same_mapping(graph, {infinity, 0});
  expect_same_mapping(graph, {0, -infinity});
  expect_same_mapping(graph, {std::numeric_limits<float>::quiet_NaN(), 0});
}

}  // namespace
}  // namespace tankora
