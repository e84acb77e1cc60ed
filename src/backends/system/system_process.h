#pragma once

#include "platform/process.h"

namespace tankora {

// The process services of a real run, the same whichever display shows the screen. Whether the
// standard streams are redirected is noted once, when the process starts.
class SystemProcess : public Process {
 public:
  SystemProcess();

  CalendarDate today() override;
  bool stdin_redirected() const override { return stdin_redirected_; }
  bool stdout_redirected() const override { return stdout_redirected_; }
  std::optional<std::uint8_t> read_stdin_byte() override;
  void pause_briefly() override;
  void write_stderr(std::string_view text) override;

 private:
  bool stdin_redirected_;
  bool stdout_redirected_;
};

}  // namespace tankora
