#pragma once

#include <cstddef>
#include <string_view>

#include "core/number_text.h"

namespace tankora::fuzz {

// The number syntax of typed lines and log fields worked out a second way, straight from its
// rules, as the fuzzers' oracle: the syntax scanned here; a decimal's value left to the C
// library's correctly rounded strtold (the 64-bit significand), then narrowed to double and to
// single by ordinary conversions; an "&H" or "&O" integer's value from the whole digit string at
// once, its width counted in bits (the reader accumulates digit by digit and masks). Shares no
// code with the reader it checks.
NumberReading model_read_number(std::string_view text);

}  // namespace tankora::fuzz
