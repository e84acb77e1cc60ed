#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/process.h"

namespace tankora {

// A process of which an append uses the calendar alone: standard streams never redirected,
// no pause, nothing written, no storage to keep or lock, and the log the working directory's
// own. For appends made on another's behalf, which say only where the date comes from: the
// record a served page sends, the page's trial of a log it is handed.
class DateOnlyProcess : public Process {
 public:
  bool stdin_redirected() const override { return false; }
  bool stdout_redirected() const override { return false; }
  std::optional<std::uint8_t> read_stdin_byte() override { return std::nullopt; }
  void pause_briefly() override {}
  void write_stderr(std::string_view) override {}
};

}  // namespace tankora
