#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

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
// pieces. (The line ends are found for all lines of the buffer at once, before any is read:
// finding each line's end from its figure would make every line wait for the one before.)
inline bool read_own_line_figure(const std::uint8_t* line, std::size_t line_feed, float& figure);

namespace own_line_detail {

// After the figure: the comma, the opening quote, ten date bytes, the closing quote, CR, LF.
inline constexpr std::size_t kAfterFigure = 15;
inline constexpr std::size_t kMostFigureBytes = 8;

}  // namespace own_line_detail

[[gnu::always_inline]] inline bool read_own_line_figure(const std::uint8_t* line,
                                                        std::size_t line_feed, float& figure) {
#if defined(__SSE2__)
  using namespace own_line_detail;
  if (line_feed < kAfterFigure || line_feed >= kAfterFigure + kMostFigureBytes) return false;
  const auto length = static_cast<unsigned>(line_feed + 1 - kAfterFigure);

  // The line's last 16 bytes: the figure's last byte, `,"`, the date, `"` CR LF. Each byte less
  // its lowest allowed value must be at most the width of its allowed range: the fixed bytes
  // have a range of one value, the figure's last byte (checked below) all of them, and the
  // date's bytes "-./" and the digits. Bit i of each mask stands for byte i.
  const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + line_feed - 15));
  const __m128i lowest = _mm_setr_epi8(0, ',', '"', '-', '-', '-', '-', '-', '-', '-', '-', '-',
                                       '-', '"', '\r', '\n');
  const __m128i widths = _mm_setr_epi8(-1, 0, 0, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 0, 0, 0);
  const __m128i above_lowest = _mm_sub_epi8(tail, lowest);
  if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(above_lowest, widths), above_lowest)) !=
      0xFFFF) {
    return false;
  }

  // The line's first 16 bytes, the figure among them: digits, and one point at most.
  const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line));
  const __m128i from_zero = _mm_sub_epi8(head, _mm_set1_epi8('0'));
  const auto digit_bytes = static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(from_zero, _mm_set1_epi8(9)), from_zero)));
  const auto point_bytes =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(head, _mm_set1_epi8('.'))));
  const unsigned in_figure = (1U << length) - 1;
  const unsigned points = point_bytes & in_figure;
  if (((digit_bytes | points) & in_figure) != in_figure || (points & (points - 1)) != 0) {
    return false;
  }

  // The digits in one word, the point taken out and the digits after it moved down a byte. A
  // figure without a point is taken as one with its point just after it.
  const std::uint64_t word = plain_number_detail::load_word(line);
  const unsigned point = points != 0 ? static_cast<unsigned>(std::countr_zero(points)) : length;
  const std::uint64_t before =
      point == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * point)) - 1;
  const std::uint64_t digits = (word & before) | ((word >> 8) & ~before);
  const int digit_count = static_cast<int>(length) - (points != 0 ? 1 : 0);
  const auto decimals = static_cast<std::ptrdiff_t>(points != 0 ? length - 1 - point : 0);
  const std::uint64_t significand = plain_number_detail::digits_value(digits, digit_count);
  // At most eight digits and seven decimals: well inside the short conversion's bounds, so
  // only its test of the halfway points is made here.
  const double estimate =
      static_cast<double>(significand) * short_decimal_detail::kInversePowers[decimals];
  float value = 0;
  if (significand == 0 || !short_decimal_detail::single_of_estimate(estimate, value)) [[unlikely]] {
    if (!plain_number_detail::plain_value(significand, decimals, false, value)) return false;
  }
  figure = value;
  return true;
#else
  // Without the 16-byte compares the plain line reader takes every line.
  (void)line;
  (void)line_feed;
  (void)figure;
  return false;
#endif
}

}  // namespace tankora
