#pragma once

#include <cstddef>
#include <string_view>

#include "core/number_text.h"

namespace tankora::fuzz {

// The number syntax of typed lines and log fields worked out a second way, straight from its
// rules, as the fuzzers' oracle: the syntax scanned here, the value left to the C library's
// correctly rounded strtold (the 64-bit significand), then narrowed to double and to single by
// ordinary conversions. Shares no code with the reader it checks.
NumberReading model_read_number(std::string_view text);

}  // namespace tankora::fuzz
