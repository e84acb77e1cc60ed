#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

#include "log/plain_number_field.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tankora {

// Reads a line of the shape an append writes for an ordinary figure: one to eight digits with
// at most one point among them, a comma, a date of ten bytes between double quotes, each a
// digit or one of "-./", CR LF, such as `27.77778,"12-21-1998"` CR LF. `line` is the line's
// first byte and line_feed the offset of its LF; every byte up to the LF must be readable. Sets
// figure to what the general readers give for the line and returns true; returns false, figure
// left alone, for a line of any other shape, which the plain line reader or the field readers
// then take.
//
// The number field is the bytes before the comma, all digits and one point at most, read as
// read_plain_number_field reads them; the date bytes are among those find_plain_quoted_field
// takes as they stand (20 hex or above, no double quote). Everything has a fixed place relative
// to the line's ends, so the line is checked sixteen bytes at a time with no search for its
// pieces.
inline bool read_own_line_figure(const std::uint8_t* line, std::size_t line_feed, float& figure);

// Reads lines of that shape one after another from the start of bytes into figures, at most
// as many as it holds, while the next could be whole in bytes (kLongestLine bytes left): each
// found by the end of its figure, the CR LF in its fixed place after it, and read as
// read_own_line_figure reads it. Stops at the first line of any other shape; the plain line
// reader then goes on from there, line ends found first. Returns how many, taken set to the
// bytes they span. Each line's start waits only on the figure's end in the one before, which
// is a short wait beside the reading of a figure.
inline std::size_t read_own_lines(std::span<const std::uint8_t> bytes, std::span<float> figures,
                                  std::size_t& taken);

namespace own_line_detail {

// After the figure: the comma, the opening quote, ten date bytes, the closing quote, CR, LF.
inline constexpr std::size_t kAfterFigure = 15;
inline constexpr std::size_t kMostFigureBytes = 8;
inline constexpr std::size_t kLongestLine = kMostFigureBytes + kAfterFigure;

// What a figure's length and the place of its point (kMostFigureBytes for none) fix about its
// reading, looked up rather than worked out for every line: the digit values of the bytes
// before the point and of those after it, moved down a byte over the point, are `before` and
// `after` of the figure's first word and of that word shifted down a byte; `shift` then puts
// the last digit in the word's top byte, as digits_value_of_top expects; `scale` is the
// inverse power of ten for the decimals.
struct FigureShape {
  std::uint64_t before = 0;
  std::uint64_t after = 0;
  unsigned shift = 0;
  unsigned decimals = 0;
  double scale = 1;
};
using ShapeTable = std::array<FigureShape, (kMostFigureBytes + 1) * (kMostFigureBytes + 1)>;

constexpr std::size_t shape_index(unsigned length, unsigned point) {
  return length * (kMostFigureBytes + 1) + point;
}

inline constexpr ShapeTable kShapes = [] {
  ShapeTable shapes{};
  for (unsigned length = 1; length <= kMostFigureBytes; ++length) {
    for (unsigned point = 0; point <= kMostFigureBytes; ++point) {
      if (point >= length && point != kMostFigureBytes) continue;
      const bool has_point = point != kMostFigureBytes;
      const unsigned digits = has_point ? length - 1 : length;
      const unsigned whole = has_point ? point : length;
      FigureShape& shape = shapes[shape_index(length, point)];
      for (unsigned i = 0; i < digits; ++i) {
        (i < whole ? shape.before : shape.after) |= std::uint64_t{0x0F} << (8 * i);
      }
      // No digit at all ("."): both masks are empty and any shift gives 0.
      shape.shift = digits == 0 ? 0 : 8 * (8 - digits);
      shape.decimals = digits - whole;
      shape.scale = short_decimal_detail::kInversePowers[shape.decimals];
    }
  }
  return shapes;
}();

// The value of the eight digits of the word, the first in its lowest byte and the last in its
// top byte (leading zeros where there are fewer), as digits_value gives it.
inline std::uint64_t digits_value_of_top(std::uint64_t digits) {
  digits = digits * 10 + (digits >> 8);
  constexpr std::uint64_t kLanes = 0x000000FF000000FF;
  constexpr std::uint64_t kHigh = 100 + (std::uint64_t{1000000} << 32);
  constexpr std::uint64_t kLow = 1 + (std::uint64_t{10000} << 32);
  return static_cast<std::uint32_t>(
      ((digits & kLanes) * kHigh + ((digits >> 16) & kLanes) * kLow) >> 32);
}

#if defined(__SSE2__)
// The bytes of head that are digits or points, bit i for byte i; and those that are points.
struct FigureBytes {
  unsigned digits_or_points;
  unsigned points;
};

inline FigureBytes figure_bytes(__m128i head) {
  // "." "/" and the digits are the twelve bytes from "."; then the "/" is taken out.
  const __m128i from_point = _mm_sub_epi8(head, _mm_set1_epi8('.'));
  const __m128i in_range =
      _mm_cmpeq_epi8(_mm_min_epu8(from_point, _mm_set1_epi8(11)), from_point);
  const __m128i slash = _mm_cmpeq_epi8(head, _mm_set1_epi8('/'));
  return FigureBytes{
      static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(slash, in_range))),
      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(head, _mm_set1_epi8('.'))))};
}

// The line at `line` whose figure is its first `length` bytes (1 to 8), all digits or points,
// `points` marking its points (bit i for byte i, none past the figure); 16 bytes must be
// readable at line + length - 1, and 8 at line.
[[gnu::always_inline]] inline bool read_figure(const std::uint8_t* line, unsigned length,
                                               unsigned points, float& figure) {
  // The 16 bytes ending at the LF: the figure's last byte, `,"`, the date, `"` CR LF. Each byte
  // less its lowest allowed value must be at most the width of its allowed range: the fixed
  // bytes have a range of one value, the figure's last byte (checked by the caller) all of
  // them, and the date's bytes "-./" and the digits.
  const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + length - 1));
  const __m128i lowest = _mm_setr_epi8(0, ',', '"', '-', '-', '-', '-', '-', '-', '-', '-', '-',
                                       '-', '"', '\r', '\n');
  const __m128i widths = _mm_setr_epi8(-1, 0, 0, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 0, 0, 0);
  const __m128i above_lowest = _mm_sub_epi8(tail, lowest);
  if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(above_lowest, widths), above_lowest)) !=
          0xFFFF ||
      (points & (points - 1)) != 0) {
    return false;
  }

  const FigureShape& shape =
      kShapes[shape_index(length, static_cast<unsigned>(std::countr_zero(points | 0x100U)))];
  const std::uint64_t word = plain_number_detail::load_word(line);
  const std::uint64_t significand =
      digits_value_of_top(((word & shape.before) | ((word >> 8) & shape.after)) << shape.shift);
  // At most eight digits and seven decimals: well inside the short conversion's bounds, so
  // only its test of the halfway points is made here. A significand of 0 gives +0 there, as
  // in the exact reading.
  const double estimate = static_cast<double>(significand) * shape.scale;
  float value = 0;
  if (!short_decimal_detail::single_of_estimate(estimate, value)) [[unlikely]] {
    const auto decimals = static_cast<std::ptrdiff_t>(shape.decimals);
    if (!plain_number_detail::plain_value(significand, decimals, false, value)) return false;
  }
  figure = value;
  return true;
}
#endif

}  // namespace own_line_detail

[[gnu::always_inline]] inline bool read_own_line_figure(const std::uint8_t* line,
                                                        std::size_t line_feed, float& figure) {
#if defined(__SSE2__)
  using namespace own_line_detail;
  if (line_feed < kAfterFigure || line_feed >= kAfterFigure + kMostFigureBytes) return false;
  const auto length = static_cast<unsigned>(line_feed + 1 - kAfterFigure);
  const unsigned in_figure = (1U << length) - 1;
  const FigureBytes bytes = figure_bytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(line)));
  if ((bytes.digits_or_points & in_figure) != in_figure) return false;
  return read_figure(line, length, bytes.points & in_figure, figure);
#else
  // Without the 16-byte compares the plain line reader takes every line.
  (void)line;
  (void)line_feed;
  (void)figure;
  return false;
#endif
}

inline std::size_t read_own_lines(std::span<const std::uint8_t> bytes, std::span<float> figures,
                                  std::size_t& taken) {
  std::size_t count = 0;
  std::size_t at = 0;
#if defined(__SSE2__)
  using namespace own_line_detail;
  if (bytes.size() >= kLongestLine) {
    const std::size_t last_start = bytes.size() - kLongestLine;
    const std::uint8_t* const data = bytes.data();
    for (; count < figures.size() && at <= last_start; ++count) {
      const std::uint8_t* const line = data + at;
      // The figure is the digits and points before the first other byte, which must be the
      // comma in its place before the date.
      const FigureBytes head =
          figure_bytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(line)));
      const auto length = static_cast<unsigned>(std::countr_zero(~head.digits_or_points));
      if (length - 1 >= kMostFigureBytes ||
          !read_figure(line, length, head.points & ((1U << length) - 1), figures[count])) {
        break;
      }
      at += length + kAfterFigure;
    }
  }
#else
  (void)bytes;
  (void)figures;
#endif
  taken = at;
  return count;
}

}  // namespace tankora
