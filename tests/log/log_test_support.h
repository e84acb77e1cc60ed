#pragma once

// Small helpers shared by the log's test programs.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "log/log_record.h"
#include "log/mileage_log.h"
#include "core/run_end.h"
#include "support/raised_error.h"

namespace tankora::testing {

// One whole read pass as the results view makes it: the records until the end-of-file test.
inline std::vector<LogRecord> read_all(MileageLog& log) {
  std::vector<LogRecord> records;
  log.open_for_reading();
  while (!log.end_of_file()) records.push_back(log.read_record());
  log.close();
  return records;
}

inline std::uint32_t bits(float value) { return std::bit_cast<std::uint32_t>(value); }

// The RunEnd that ended the call's run, whole (raised_error.h's end_of gives only its kind);
// nothing when it returned.
template <typename Call>
std::optional<RunEnd> run_end_of(Call&& call) {
  try {
    call();
  } catch (const RunEnd& end) {
    return end;
  }
  return std::nullopt;
}

}  // namespace tankora::testing
