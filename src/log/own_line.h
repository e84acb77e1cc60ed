#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "core/decimal_to_single.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tankora {

// Reads a line of the shape an append writes for an ordinary figure: one to eight digits with
// at most one point among them, a comma, a date of ten bytes between double quotes, each a
// digit or one of "-./", CR LF, such as `27.77778,"12-21-1998"` CR LF. `line` is the line's
// first byte and line_feed the offset of its LF; every byte up to the LF must be readable. Sets
// figure to what the field readers give for the line and returns true; returns false, figure
// left alone, for a line of any other shape, which the field readers then take.
//
// None of the line's bytes has a rule of its own in the field readers (NUL, LF inside a field,
// a CR after LF, a blank after the number, 1A), so they collect the figure's bytes as the
// number field and the date as the text field, and take the CR LF after the closing quote; at
// most eight digits are all kept digits of the number reading. With the line's end known, the
// figure's length is known, and with it the place of every other byte: the line is checked as
// two 16-byte pieces against ranges looked up for that length, and the figure's digits are
// combined by multiply-adds whose weights are looked up for its length and point. Without the
// 16-byte instructions no line is taken here.
inline bool read_own_line_figure(const std::uint8_t* line, std::size_t line_feed, float& figure);

namespace own_line_detail {

// After the figure: the comma, the opening quote, ten date bytes, the closing quote, CR, LF.
inline constexpr std::size_t kAfterFigure = 15;
inline constexpr std::size_t kMostFigureBytes = 8;
inline constexpr std::size_t kPiece = 16;

// What each of a line's first 16 bytes may be, for one figure length. A byte passes when, once
// flipped by `flip` and less `lowest`, it is at most `widths`. The figure's bytes are flipped
// by 1, which turns "." and the digits into the eleven values from "/" on and "/" itself into
// "."; every other place has its one byte, or the date's range from "-" to "9".
struct alignas(16) HeadRanges {
  std::array<std::uint8_t, kPiece> flip{};
  std::array<std::uint8_t, kPiece> lowest{};
  std::array<std::uint8_t, kPiece> widths{};
  // Bit i for each byte i of the figure.
  std::uint32_t figure_bytes = 0;
};

inline constexpr std::array<HeadRanges, kMostFigureBytes + 1> kHeadRanges = [] {
  std::array<HeadRanges, kMostFigureBytes + 1> all{};
  for (std::size_t length = 1; length <= kMostFigureBytes; ++length) {
    HeadRanges& ranges = all[length];
    for (std::size_t i = 0; i < kPiece; ++i) {
      std::uint8_t lowest = 0;
      std::uint8_t width = 0;
      if (i < length) {
        ranges.flip[i] = 1;
        lowest = '/';
        width = 10;
      } else if (i == length) {
        lowest = ',';
      } else if (i == length + 1 || i == length + 12) {
        lowest = '"';
      } else if (i < length + 12) {
        lowest = '-';
        width = '9' - '-';
      } else {
        lowest = i == length + 13 ? '\r' : '\n';
      }
      ranges.lowest[i] = lowest;
      ranges.widths[i] = width;
    }
    ranges.figure_bytes = (1U << length) - 1;
  }
  return all;
}();

// The weights that turn the digits of a figure of one length and point place (kMostFigureBytes
// for none) into its significand, in three multiply-adds of 16-bit lanes: the figure's eight
// bytes less "0" by `digits` into the values of byte pairs, those by `pairs` into the values of
// four-byte groups, and those by `groups` into the whole. The point's byte and the bytes past
// the figure weigh 0. Every step stays below 2^15 in a lane and the whole below 10^8; `scale`
// is the inverse power of ten for the decimals.
struct alignas(16) FigureWeights {
  std::array<std::int16_t, 8> digits{};
  std::array<std::int16_t, 8> pairs{};
  std::array<std::int16_t, 8> groups{};
  double scale = 1;
  std::uint32_t decimals = 0;
};
using WeightTable = std::array<FigureWeights, (kMostFigureBytes + 1) * (kMostFigureBytes + 1)>;

constexpr std::size_t shape_index(std::size_t length, std::size_t point) {
  return length * (kMostFigureBytes + 1) + point;
}

constexpr std::int16_t power_of_ten(int exponent) {
  std::int16_t power = 1;
  for (int i = 0; i < exponent; ++i) power = static_cast<std::int16_t>(power * 10);
  return power;
}

inline constexpr WeightTable kWeights = [] {
  WeightTable table{};
  for (std::size_t length = 1; length <= kMostFigureBytes; ++length) {
    for (std::size_t point = 0; point <= kMostFigureBytes; ++point) {
      if (point >= length && point != kMostFigureBytes) continue;
      FigureWeights& weights = table[shape_index(length, point)];
      // The power of ten of each digit in the significand; -1 for the point and bytes past it.
      std::array<int, 8> exponent{};
      int after = 0;
      for (std::size_t i = length; i-- > 0;) {
        exponent[i] = i == point ? -1 : after++;
      }
      for (std::size_t i = length; i < 8; ++i) exponent[i] = -1;
      // The lowest power of ten among the digits of bytes from..from+count-1, or -1 for none.
      const auto lowest = [&](std::size_t from, std::size_t count) {
        int low = -1;
        for (std::size_t i = from; i < from + count; ++i) {
          if (exponent[i] >= 0 && (low < 0 || exponent[i] < low)) low = exponent[i];
        }
        return low;
      };
      for (std::size_t i = 0; i < 8; ++i) {
        const int base = lowest(i / 2 * 2, 2);
        if (exponent[i] >= 0) weights.digits[i] = power_of_ten(exponent[i] - base);
      }
      for (std::size_t pair = 0; pair < 4; ++pair) {
        const int base = lowest(pair * 2, 2);
        const int group_base = lowest(pair / 2 * 4, 4);
        if (base >= 0) weights.pairs[pair] = power_of_ten(base - group_base);
      }
      for (std::size_t group = 0; group < 2; ++group) {
        const int base = lowest(group * 4, 4);
        if (base >= 0) weights.groups[group] = power_of_ten(base);
      }
      weights.decimals = point == kMostFigureBytes ? 0 : static_cast<std::uint32_t>(length - 1 - point);
      weights.scale = short_decimal_detail::kInversePowers[weights.decimals];
    }
  }
  return table;
}();

#if defined(__SSE2__)
inline __m128i load_aligned(const void* at) { return _mm_load_si128(static_cast<const __m128i*>(at)); }
inline __m128i load_unaligned(const std::uint8_t* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// The significand written by the figure at the start of head, all digits but its point, in
// the lowest 32-bit lane.
inline __m128i significand_of(__m128i head, const FigureWeights& weights) {
  const __m128i digits = _mm_unpacklo_epi8(_mm_subs_epu8(head, _mm_set1_epi8('0')),
                                           _mm_setzero_si128());
  const __m128i pairs = _mm_madd_epi16(digits, load_aligned(weights.digits.data()));
  const __m128i groups =
      _mm_madd_epi16(_mm_packs_epi32(pairs, pairs), load_aligned(weights.pairs.data()));
  return _mm_madd_epi16(_mm_packs_epi32(groups, groups), load_aligned(weights.groups.data()));
}
#endif

}  // namespace own_line_detail

[[gnu::always_inline]] inline bool read_own_line_figure(const std::uint8_t* line,
                                                        std::size_t line_feed, float& figure) {
#if defined(__SSE2__)
  using namespace own_line_detail;
  // Wraps for lines too short to hold a figure.
  const std::size_t length = line_feed + 1 - kAfterFigure;
  if (length - 1 >= kMostFigureBytes) return false;
  const HeadRanges& ranges = kHeadRanges[length];
  const __m128i head = load_unaligned(line);
  // The 16 bytes ending at the LF: the figure's last byte (any byte here: the head judges it),
  // `,"`, the date, `"` CR LF.
  const __m128i tail = load_unaligned(line + line_feed + 1 - kPiece);
  const __m128i tail_lowest = _mm_setr_epi8(0, ',', '"', '-', '-', '-', '-', '-', '-', '-', '-',
                                            '-', '-', '"', '\r', '\n');
  const __m128i tail_widths =
      _mm_setr_epi8(-1, 0, 0, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 0, 0, 0);
  const __m128i head_above = _mm_sub_epi8(_mm_xor_si128(head, load_aligned(ranges.flip.data())),
                                          load_aligned(ranges.lowest.data()));
  const __m128i tail_above = _mm_sub_epi8(tail, tail_lowest);
  const __m128i fits = _mm_and_si128(
      _mm_cmpeq_epi8(_mm_min_epu8(head_above, load_aligned(ranges.widths.data())), head_above),
      _mm_cmpeq_epi8(_mm_min_epu8(tail_above, tail_widths), tail_above));
  const unsigned points =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(head, _mm_set1_epi8('.')))) &
      ranges.figure_bytes;
  if (_mm_movemask_epi8(fits) != 0xFFFF || (points & (points - 1)) != 0) return false;

  const FigureWeights& weights =
      kWeights[shape_index(length, static_cast<std::size_t>(std::countr_zero(points | 0x100U)))];
  const __m128i significand = significand_of(head, weights);
  // At most eight digits and seven decimals: well inside the short conversion's bounds, so
  // only its test of the halfway points is made here. A significand of 0 gives +0 there, as
  // in the exact reading.
  const double estimate = _mm_cvtsd_f64(_mm_cvtepi32_pd(significand)) * weights.scale;
  float value = 0;
  if (!short_decimal_detail::single_of_estimate(estimate, value)) [[unlikely]] {
    // Eight digits never leave the singles' range, and a value this close to a halfway point
    // is not 0.
    const auto exact = static_cast<std::uint32_t>(_mm_cvtsi128_si32(significand));
    value = decimal_to_single_exact(exact, -static_cast<std::int64_t>(weights.decimals)).value;
  }
  figure = value;
  return true;
#else
  (void)line;
  (void)line_feed;
  (void)figure;
  return false;
#endif
}

}  // namespace tankora
