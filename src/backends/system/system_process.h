#pragma once

#include "backends/system/standard_streams.h"
#include "platform/process.h"

namespace tankora {

// The process services of a real run, the same whichever display shows the screen. What the
// standard streams are is noted once, when the process starts; whether they count as redirected
// follows the rule of the display chosen afterwards (the window's until told otherwise).
class SystemProcess : public Process {
 public:
  // Standard streams found closed are opened onto /dev/null (and still count as closed), so that
  // no file the program opens later takes their number and is read or written as one of them.
  SystemProcess();

  // The display in use decides what counts as redirected (RedirectionRule).
  void follow_rule(RedirectionRule rule) { rule_ = rule; }

  CalendarDate today() override;
  bool stdin_redirected() const override { return counts_as_redirected(stdin_, rule_); }
  bool stdout_redirected() const override { return counts_as_redirected(stdout_, rule_); }
  std::optional<std::uint8_t> read_stdin_byte() override;
  void pause_briefly() override;
  void write_stderr(std::string_view text) override;

 private:
  StreamKind stdin_;
  StreamKind stdout_;
  RedirectionRule rule_ = RedirectionRule::kFileOrPipe;
};

}  // namespace tankora
