/*
 * Walks the log record by record, noting the offset before each read so that a failing one leaves
 * its start for the caller.
 */
#include "log/record_survey.h"

#include "core/run_end.h"
#include "log/mileage_log.h"

namespace tankora {

SurveyEnd survey_records(MileageLog& log,
                         const std::function<void(std::uint64_t start, const LogRecord&)>& seen) {
  SurveyEnd end;
  try {
    log.open_for_reading();
    while (!log.end_of_file()) {
      end.failed_start = log.read_offset();
      const LogRecord record = log.read_record();
      seen(end.failed_start, record);
    }
  } catch (const RunEnd& stop) {
    log.close();
    if (!stop.is_error()) throw;
    end.error = stop.code();
    return end;
  }
  log.close();
  // This still holds the last good record's start, which marks no failure.
  end.failed_start = 0;
  return end;
}

}  // namespace tankora
