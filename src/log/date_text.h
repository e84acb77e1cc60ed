#pragma once

#include <string>

#include "platform/process.h"

namespace tankora {

// The date as the log writes it, "mm-dd-yyyy": two-digit month and day with leading zeros, the
// year in four digits. Years outside 0-9999 (only a broken clock gives them) are held to that
// range so that the text keeps its 10 characters; month and day are likewise held to 0-99.
std::string date_text(const CalendarDate& date);

}  // namespace tankora
