#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "runtime/number_text.h"

namespace tankora {

// Reads a number field of the shape nearly every record has, such as `29.5,`, from the start of
// bytes: blanks, an optional sign, at most 18 digits with at most one point, and the comma that
// ends the field. Returns how many bytes the field takes, its comma included, and sets reading
// to what read_number gives for the field's collected text (the bytes between the blanks and
// the comma), `end` included. Returns 0 and leaves reading alone when bytes do not begin with
// such a field, its comma included; the general field reader then takes it.
//
// The general reader collects exactly that text for such a field and takes exactly those bytes:
// none of them is a byte with a rule of its own (NUL, LF, CR, a blank after the number, 1A),
// and 18 digits or fewer are all kept digits of the number reading, so no digit is dropped and
// the point stands where it was written.
std::size_t read_plain_number_field(std::span<const std::uint8_t> bytes, NumberReading& reading);

}  // namespace tankora
