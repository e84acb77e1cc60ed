#pragma once

#include <cstddef>
#include <span>

#include "log/log_byte_source.h"

namespace tankora {

// The one fast way through the log: lines as the appends write them (log/own_line.h), taken
// from the buffer a batch at a time. Nothing here reads the file or raises an error, and a line
// of any other shape is left to the field readers, so a pass that mixes the two sees the same
// figures, reads and errors as one that reads every record by its fields.
//
// Lines of that shape, each lying whole in the buffer with its CR LF, one after another into
// figures, at most as many as it holds; each figure is what the field readers give for its
// line. Stops at the first line of any other shape, or not whole in the buffer, and takes
// nothing of it. Returns how many. The same source on every machine.
std::size_t read_written_lines(LogByteSource& bytes, std::span<float> figures);

}  // namespace tankora
