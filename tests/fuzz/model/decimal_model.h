#pragma once

#include <string>
#include <string_view>

namespace tankora::fuzz {

// The log's figure text and the pictures' output worked out a second way, from the C library's
// exact decimal expansion of a single (glibc prints every digit of a binary value exactly) and
// rounding done on the digit strings. Shares no code with the formatting it checks.

// The figure as the log writes it: 7 significant digits, halves away from zero, positional or
// scientific form.
std::string model_figure_text(float figure);

// The characters a picture of `integer_positions` "#" (at least 2) and `decimals` "#" after a
// point (0 for no point) prints for a value, after the literal prefix.
std::string model_picture_field(int integer_positions, int decimals, float value);

}  // namespace tankora::fuzz
