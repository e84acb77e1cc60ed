#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "log/log_byte_source.h"
#include "log/number_field_text.h"
#include "core/number_text.h"

namespace tankora {

// The two fields of a record, read the way the log's reader takes them apart. Both raise
// "Input past end of file" when the data ends before the field starts; a read of the file that
// fails raises its mapped error. Each leaves the source where the next field begins: after the
// comma or line end that closed this one, or at the byte that was put back.

// A number field: ends at a comma, a CR (with the LF after it), a blank or the end of the data.
NumberFieldText read_number_field(LogByteSource& bytes);

// The number field's value: read_number of the text read_number_field collects. A field of the
// plain shape that lies whole in the buffer, the usual `29.5,`, is read there in one go.
NumberReading read_number_value(LogByteSource& bytes);

// A whole record of the usual shape lying in the buffer, such as `29.5,"12-21-1998"` CR LF, read
// in one go: sets figure and takes the bytes as the two field readers take them. Gives false,
// and takes nothing, for any other record, which the field readers then read. (A flag and an
// out parameter rather than an optional: an optional float comes back through memory in two
// pieces read as one, which stalls every record.)
bool read_plain_record_figure(LogByteSource& bytes, float& figure);

// Records of the usual shape, each ended by CR LF and all of it in the buffer, one after
// another into figures, at most as many as it holds: each read as read_plain_record_figure
// reads it, with no read of the file and no error possible. Stops at the first record of any
// other shape, or not whole in the buffer, and takes nothing of it. Returns how many.
std::size_t read_buffered_plain_lines(LogByteSource& bytes, std::span<float> figures);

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
void join_cut_plain_line(LogByteSource& bytes);

// A text field: between double quotes when the first byte after the blanks is one, otherwise
// up to a comma, a CR (with its LF) or the end of the data. Returns its value, or puts it into
// value (which saves a record a copy of its date).
std::string read_text_field(LogByteSource& bytes);
void read_text_field(LogByteSource& bytes, std::string& value);

// Reads a text field as read_text_field does, the same bytes with the same errors, and keeps
// nothing of it.
void skip_text_field(LogByteSource& bytes);

}  // namespace tankora
