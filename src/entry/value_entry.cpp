#include "entry/value_entry.h"

#include <string>

#include "core/run_end.h"
#include "core/messages.h"
#include "core/number_text.h"
#include "screen/console.h"
#include "entry/line_entry.h"

namespace tankora {
namespace {

bool only_blanks_from(const std::string& line, std::size_t index) {
  for (; index < line.size(); ++index) {
    const char c = line[index];
    if (c != ' ' && c != '\t' && c != '\n') return false;
  }
  return true;
}

// Reads the line as one number. "Overflow" and "Type mismatch" come back as a status, whether
// the reader reports them or raises them; every other error goes on to end the program.
NumberReading read_line_number(const std::string& line) {
  try {
    return read_number(line);
  } catch (const RunEnd& end) {
    NumberReading refused;
    if (end.is_error(ErrorCode::kOverflow)) {
      refused.status = NumberStatus::kOverflow;
    } else if (end.is_error(ErrorCode::kTypeMismatch)) {
      refused.status = NumberStatus::kTypeMismatch;
    } else {
      throw;
    }
    return refused;
  }
}

}  // namespace

float ValueEntry(Console& console, std::string_view prompt) {
  // No limit on attempts: each refused line is followed by the prompt again, where the cursor
  // now stands.
  for (;;) {
    console.write_text(prompt);
    console.write_text("? ");
    const std::string line = edit_line(console);
    console.new_line();

    const NumberReading reading = read_line_number(line);
    if (reading.status == NumberStatus::kOk && only_blanks_from(line, reading.end)) {
      return reading.value;
    }
    if (reading.status != NumberStatus::kOk) {
      console.new_line();
      console.write_text(message_text(reading.status == NumberStatus::kOverflow
                                          ? ErrorCode::kOverflow
                                          : ErrorCode::kTypeMismatch));
    }
    console.new_line();
    console.write_text(message_text(message::kRedoFromStart));
    console.new_line();
  }
}

}  // namespace tankora
