#pragma once

#include <string_view>

#include "core/error_code.h"
#include "core/fatal_error.h"

namespace tankora {

struct Machine;

// Why the run ends; decides which steps of the end sequence run.
struct EndReason {
  enum class Kind { kNormal, kError, kBreak, kDisplayClosed };
  Kind kind = Kind::kNormal;
  ErrorCode code = ErrorCode::kOverflow;
  ErrorLocation location;
};

// Report output as plain teletype text at the text cursor: CR to column 1, LF one row down, and
// at the last row the whole screen (all 25 rows) scrolls up. It bypasses the console's scrolling
// rows on purpose.
class Teletype {
 public:
  explicit Teletype(Machine& machine);
  void write(std::string_view text);
  void carriage_return_line_feed();

 private:
  void line_feed();
  Machine& machine_;
};

// The one end sequence: the key wait after an error or a break (unless standard input or output
// is redirected), the display given back, the break setting restored. Returns the exit status.
int run_end_sequence(Machine& machine, const EndReason& reason);

// The exit statuses: 0 for the normal end, 1 after an error report or a start-up failure, 130
// after the break end (and a closed window), 255 when floating-point support is missing.
inline constexpr int kExitNormal = 0;
inline constexpr int kExitError = 1;
inline constexpr int kExitBreak = 130;
inline constexpr int kExitNoFloatingPoint = 255;

}  // namespace tankora
