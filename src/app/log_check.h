#pragma once

#include <cstddef>
#include <filesystem>

#include "core/error_code.h"

namespace tankora {

class Process;

// What the check of a log the user hands in found.
struct LogVerdict {
  enum class Problem {
    kNone,         // the next run reads the file and the trip it adds
    kRunError,     // the next run would stop with `error`
    kTripNotRead,  // the next run's record would be appended where no read pass finds it
  };
  Problem problem = Problem::kNone;
  ErrorCode error = ErrorCode::kInputPastEndOfFile;  // for kRunError
  // The line, counted from 1, where the record at fault begins (for kTripNotRead, where the
  // data ends); 0 when no one line is to blame.
  int line = 0;
  // The records the next run reads besides its trip; when the file is refused, those read
  // before the fault.
  std::size_t records = 0;

  bool taken() const { return problem == Problem::kNone; }
};

// Tries the mileage.dat in `folder` exactly as the next run would use it: the run's own append
// of a record with today's date and the results view's read passes, then one more reading of
// the records by the log's reader to find the line of a fault and whether the trip is read.
// So it takes every file a run reads, with its trip, and refuses every other with the run's
// own error. The file in `folder` is the check's own copy: the trial's record is appended to
// it. The working directory is `folder` for the length of the call. A file that is missing is
// refused as "File not found".
LogVerdict check_log_in(const std::filesystem::path& folder, Process& process);

// The trip the trial appends, in miles per gallon.
inline constexpr float kTrialFigure = 30.0f;

}  // namespace tankora
