#pragma once

#include <string>

#include "log/log_byte_source.h"
#include "log/number_field_text.h"

namespace tankora {

// The two fields of a record, read the way the log's reader takes them apart. Both raise
// "Input past end of file" when the data ends before the field starts; a read of the file that
// fails raises its mapped error. Each leaves the source where the next field begins: after the
// comma or line end that closed this one, or at the byte that was put back.

// A number field: ends at a comma, a CR (with the LF after it), a blank or the end of the data.
NumberFieldText read_number_field(LogByteSource& bytes);

// A text field: between double quotes when the first byte after the blanks is one, otherwise
// up to a comma, a CR (with its LF) or the end of the data. Returns its value, or puts it into
// value (which saves a record a copy of its date).
std::string read_text_field(LogByteSource& bytes);
void read_text_field(LogByteSource& bytes, std::string& value);

}  // namespace tankora
