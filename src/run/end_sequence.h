#pragma once

#include <string>
#include <string_view>

#include "core/run_end.h"

namespace tankora {

struct RunState;

// Report output as plain teletype text at the text cursor: CR to column 1, LF one row down, and
// at the last row the whole screen (all 25 rows) scrolls up. It bypasses the console's scrolling
// rows on purpose.
class Teletype {
 public:
  explicit Teletype(RunState& state);
  void write(std::string_view text);
  void carriage_return_line_feed();

 private:
  void line_feed();
  RunState& state_;
};

// The one end sequence, for every way a run ends: the report on the screen ("*Break*" at the
// cursor, or an error's report line), the key wait after an error or a break (unless standard
// input or output is redirected), the display given back, and the report once more on standard
// error where it stays visible. Returns the exit status.
int run_end_sequence(RunState& state, const RunEnd& end);

// The line in the operating system's words that follows an error's report on standard error:
// "tankora: /home/user/car/mileage.dat: Permission denied", with the program's note, where it
// has one, before the system's words in brackets.
std::string cause_line(const OsCause& cause);

// Where the failing call sits when an error ends the run without one (it was raised outside any
// stamped call of the main routine, e.g. during start-up itself).
inline constexpr ErrorLocation kStartUpLocation{0x1000, 0x0000};

// The exit statuses: 0 for the normal end, 1 after an error report or a start-up failure, 130
// after the break end (and a closed window), 255 when floating-point support is missing.
inline constexpr int kExitNormal = 0;
inline constexpr int kExitError = 1;
inline constexpr int kExitBreak = 130;
inline constexpr int kExitNoFloatingPoint = 255;

}  // namespace tankora
