#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/error_code.h"
#include "platform/process.h"

namespace tankora {

// What the page sends for its run's record: the figure its run computed and the date of its
// device, the body "figure=29.5&date=2027-01-04" (application/x-www-form-urlencoded).
struct ServedRecord {
  float figure = 0;
  CalendarDate date;
};

// The longest body an append takes; a figure and a date need far less.
inline constexpr std::size_t kMostAppendBody = 256;

// Reads the body: exactly the two fields, each once, in either order. The figure is a decimal
// number as a script writes one (an optional "-", digits with at most one ".", an optional
// exponent "e" with an optional sign), read to the nearest single, which must be a finite one;
// the date a real calendar day written yyyy-mm-dd. Nothing, with a plain reason in problem,
// for anything else.
std::optional<ServedRecord> read_served_record(std::string_view body, std::string& problem);

// Why an append failed: the error a native run's append would have ended with, and the reason
// in the log's own words with the system's account where there is one ("Permission denied:
// /home/me/car/mileage.dat: Read-only file system").
struct AppendFailure {
  ErrorCode code = ErrorCode::kDeviceIoError;
  std::string reason;
};

// Appends the record to mileage.dat in the working directory with the log's own append (its
// lock, its append point, its restore after a failed write), the date the page sent standing
// for today's. Nothing when the line is in the file.
std::optional<AppendFailure> append_served_record(const ServedRecord& record);

}  // namespace tankora
