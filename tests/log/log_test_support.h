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

}  // namespace tankora::testing
