#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "core/error_code.h"
#include "log/log_record.h"

namespace tankora {

class MileageLog;

// How a survey of the log ended: with the error that stopped the reading, and the offset where
// the reading of the failing record began, or at the end of the data.
struct SurveyEnd {
  std::optional<ErrorCode> error;
  std::uint64_t failed_start = 0;
};

// Reads the log as every read pass does (a loop of end-of-file test and read_record, which the
// passes' batches equal), handing each record to `seen` with the offset where its reading
// began: the first byte after the record before, blanks and line feeds the number field skips
// included. An error of the reading ends the survey and is returned, not raised; the log is
// closed at the end either way. Any other end of the run (a break) goes on up.
SurveyEnd survey_records(MileageLog& log,
                         const std::function<void(std::uint64_t start, const LogRecord&)>& seen);

}  // namespace tankora
