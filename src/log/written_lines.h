#pragma once

#include <cstddef>
#include <span>

#include "log/log_byte_source.h"

namespace tankora {

// The one fast way through the log: lines as the appends write them (log/own_line.h), taken
// from the buffer a batch at a time. Nothing here reads the file or raises an error, and a line
// of any other shape is left to the field readers, so a pass that mixes the two sees the same
// figures, reads and errors as one that reads every record by its fields.

// Lines of that shape, each lying whole in the buffer with its CR LF, one after another into
// figures, at most as many as it holds; each figure is what the field readers give for its
// line. Stops at the first line of any other shape, or not whole in the buffer, and takes
// nothing of it. Returns how many. Where the machine lacks the 16-byte instructions that the
// line check needs, it takes none.
std::size_t read_written_lines(LogByteSource& bytes, std::span<float> figures);

// At the start of a record whose rest in the buffer is cut by the end of the block and is the
// beginning of the usual shape: digits and points, and perhaps the comma after them, and then
// perhaps the opening quote and date bytes of 20 hex and above, and perhaps the closing quote
// as the rest's last byte, or the closing quote and CR as its last two. Reads the next block at
// once and keeps the rest in front of it (LogByteSource::join_next_block), so that the whole
// line can be read from the buffer. The field readers would take every byte of such a rest and
// then ask for the next before they could end the record or fail: the number field has not
// ended, or has ended at its comma with digits and points alone, from which no error can come;
// the text field has not begun or not met its closing quote, or the tail step after the quote,
// or the look for a LF after the CR, needs the byte after the rest. Any other rest is left as
// it is.
void join_cut_written_line(LogByteSource& bytes);

}  // namespace tankora
