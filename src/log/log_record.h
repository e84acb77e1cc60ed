#pragma once

#include <string>

namespace tankora {

// The log's file, in the working directory.
inline constexpr const char* kLogFileName = "mileage.dat";

// One line of mileage.dat: the trip's miles per gallon and the date text "mm-dd-yyyy".
struct LogRecord {
  float figure = 0;
  std::string date;
};

}  // namespace tankora
