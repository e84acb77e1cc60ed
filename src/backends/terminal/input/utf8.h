#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tankora {

// One UTF-8 sequence read from the front of a byte string.
struct Utf8Step {
  enum class Kind : std::uint8_t { kCharacter, kIncomplete, kInvalid };
  Kind kind = Kind::kInvalid;
  char32_t character = 0;
  // Bytes the step covers: the whole sequence, or the one bad byte to skip. Zero when incomplete.
  std::size_t length = 0;
};

// Reads the sequence that starts at bytes[0] (bytes must not be empty). A sequence cut short by
// the end of the bytes is incomplete, so that text split across reads can be reassembled; over-long
// forms, surrogates and values beyond U+10FFFF are invalid.
Utf8Step read_utf8(std::string_view bytes);

// Appends the UTF-8 form of a character (U+0000 to U+10FFFF).
void append_utf8(std::string& out, char32_t character);

}  // namespace tankora
