#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/decimal_to_single.h"

namespace tankora {

// Reads a line of the shape an append writes for an ordinary figure: one to eight digits with
// at most one point among them, a comma, a date of ten bytes between double quotes, each a
// digit or one of "-./", CR LF, such as `27.77778,"12-21-1998"` CR LF. `line` is the line's
// first byte, and kOwnLineReach bytes from there must be readable (bytes past the data may be
// anything but a LF). Sets figure to what the field readers give for the line and returns the
// line's length with its LF; returns 0, figure left alone, for a line of any other shape, which
// the field readers then take.
//
// None of the line's bytes has a rule of its own in the field readers (NUL, LF inside a field,
// a CR after LF, a blank after the number, 1A), so they collect the figure's bytes as the
// number field and the date as the text field, and take the CR LF after the closing quote; at
// most eight digits are all kept digits of the number reading. The first LF lies 15 to 22
// bytes in and gives the figure's length, and with it the place of every other byte: the line
// is checked eight bytes at a time in ordinary 64-bit words, the same on every machine, and the
// figure's digits are combined by three multiplications of such a word. (Finding the ends of
// many lines first, so that no line waits for the end of the one before, was tried: it reads
// each byte once more and took a quarter longer; so was loading the next line's end as if the
// line were of the longest length, 6 % slower.)
inline constexpr std::size_t kOwnLineReach = 23;
inline std::size_t read_own_line_figure(const std::uint8_t* line, float& figure);

namespace own_line_detail {

using Word = std::uint64_t;

// After the figure: the comma, the opening quote, ten date bytes, the closing quote, CR, LF.
inline constexpr std::size_t kAfterFigure = 15;
inline constexpr std::size_t kMostFigureBytes = 8;
static_assert(kOwnLineReach == kAfterFigure + kMostFigureBytes);

// Each byte of a word set to `byte`.
constexpr Word every_byte(std::uint8_t byte) { return Word{byte} * 0x0101010101010101ULL; }
inline constexpr Word kHighBits = every_byte(0x80);

// Eight bytes from `at`, the first in the lowest byte of the word, whatever the machine's order.
inline Word load_word(const std::uint8_t* at) {
  Word word = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&word, at, sizeof word);
  } else {
    for (std::size_t i = 0; i < sizeof word; ++i) word |= Word{at[i]} << (8 * i);
  }
  return word;
}

// A word of eight byte values, the first in the lowest byte.
constexpr Word bytes_word(const char (&text)[9]) {
  Word word = 0;
  for (std::size_t i = 0; i < 8; ++i) word |= Word{static_cast<std::uint8_t>(text[i])} << (8 * i);
  return word;
}

// The high bit of each byte of `word` that is 0, and of no other: exact, unlike the shorter
// tests that may also mark a 1 byte above a 0 one.
constexpr Word zero_bytes(Word word) {
  return ~(((word & ~kHighBits) + ~kHighBits) | word) & kHighBits;
}

// The high bit of each byte of `word` that lies outside its range from the byte of `lowest` to
// the byte of `highest` (each range within 00 to 7F). The sums and differences are byte by byte:
// a byte of 7F or less plus 7F less its highest stays below 100 hex, and one with its high bit
// set less its lowest stays at or above zero, so no carry or borrow crosses into the next byte.
// A byte of 80 or more marks itself; what its carry does to the bytes above it then no longer
// matters.
constexpr Word outside(Word word, Word lowest, Word highest) {
  const Word above = word + (every_byte(0x7F) - highest);
  const Word at_least = (word | kHighBits) - lowest;
  return (word | above | ~at_least) & kHighBits;
}

// The 15 bytes after a figure, as the two words at its end and seven bytes on (they share the
// date's fifth byte): `,"mm-dd-` and `-yyyy"` CR LF, each date byte from "-" to "9".
inline constexpr Word kAfterLowest = bytes_word(",\"------");
inline constexpr Word kAfterHighest = bytes_word(",\"999999");
inline constexpr Word kEndLowest = bytes_word("-----\"\r\n");
inline constexpr Word kEndHighest = bytes_word("99999\"\r\n");

// The figure's significand from its digits, `count` of them (0 to 8) in the lowest bytes of
// `digits`, each already a value 0 to 9, the first and most significant lowest; the bytes above
// them may hold anything. Moved up so that zeros lead to eight digits and the other bytes drop
// out (in two shifts, since a shift by all 64 bits is not defined), then joined pairwise into
// two-digit, four-digit and the eight-digit value, each step one multiplication that adds a
// byte, pair or half to its neighbour scaled by its power of ten.
constexpr std::uint32_t significand_of(Word digits, std::size_t count) {
  const std::size_t half_shift = 4 * (8 - count);
  Word value = (digits << half_shift) << half_shift;
  value = (value * 10 + (value >> 8)) & 0x00FF00FF00FF00FFULL;
  value = (value * 100 + (value >> 16)) & 0x0000FFFF0000FFFFULL;
  return static_cast<std::uint32_t>((value * 10000 + (value >> 32)) & 0xFFFFFFFFULL);
}

}  // namespace own_line_detail

[[gnu::always_inline]] inline std::size_t read_own_line_figure(const std::uint8_t* line,
                                                               float& figure) {
  using namespace own_line_detail;
  // The LF gives the figure's length: the first 0A among the bytes 15 to 22 of the line.
  const Word line_feeds = zero_bytes(load_word(line + kAfterFigure) ^ every_byte('\n'));
  if (line_feeds == 0) return 0;
  const std::size_t figure_length = static_cast<std::size_t>(std::countr_zero(line_feeds)) / 8 + 1;

  const Word after = load_word(line + figure_length);
  const Word end = load_word(line + figure_length + 7);
  // The figure's bytes alone; "." and the digits flipped by 1 become the values from "/" to "9".
  const Word figure_mask = ~Word{0} >> (8 * (kMostFigureBytes - figure_length));
  const Word head = load_word(line) & figure_mask;
  const Word wrong = outside(after, kAfterLowest, kAfterHighest) |
                     outside(end, kEndLowest, kEndHighest) |
                     (outside(head ^ every_byte(1), every_byte('/'), every_byte('9')) & figure_mask);
  const Word points = zero_bytes(head ^ every_byte('.')) & figure_mask;
  if (wrong != 0 || (points & (points - 1)) != 0) return 0;

  // The digits without the point, closed up, and how many of them are after it. Without
  // branches, as the figures' lengths and points vary from line to line: the bytes before the
  // point are those below its lowest bit, all of them when there is none.
  const Word point_bit = points >> 7;
  const Word before = (point_bit - 1) & ~point_bit;
  const Word digits = (head & before) | ((head >> 8) & ~before);
  const std::size_t has_point = point_bit != 0 ? 1 : 0;
  const std::size_t count = figure_length - has_point;
  const std::size_t point = static_cast<std::size_t>(std::countr_zero(point_bit)) / 8;
  const auto decimals = static_cast<std::uint32_t>((count - point) & (0 - has_point));
  const std::uint32_t significand = significand_of(digits - every_byte('0'), count);

  // At most eight digits and seven decimals: well inside the short conversion's bounds, so
  // only its test of the halfway points is made here. A significand of 0 gives +0 there, as
  // in the exact reading.
  const double estimate =
      static_cast<double>(significand) * short_decimal_detail::kInversePowers[decimals];
  float value = 0;
  if (!short_decimal_detail::single_of_estimate(estimate, value)) [[unlikely]] {
    // Eight digits never leave the singles' range, and a value this close to a halfway point
    // is not 0.
    value = decimal_to_single_exact(significand, -static_cast<std::int64_t>(decimals)).value;
  }
  figure = value;
  return figure_length + kAfterFigure;
}

}  // namespace tankora
