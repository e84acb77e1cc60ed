#pragma once

#include <string>

namespace tankora {

// One line of mileage.dat: the trip's miles per gallon and the date text "mm-dd-yyyy".
struct LogRecord {
  float figure = 0;
  std::string date;
};

}  // namespace tankora
