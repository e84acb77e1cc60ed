#pragma once

#include "platform/process.h"

namespace tankora {

// The process services of a run in a browser tab: the browser's local calendar, standard
// streams that are never redirected (a page has no pipe to read), the browser's console for
// standard error, and the log brought from the browser's storage before every append, under the
// storage's lock, and copied back into it after.
class BrowserProcess : public Process {
 public:
  CalendarDate today() override;
  bool stdin_redirected() const override { return false; }
  bool stdout_redirected() const override { return false; }
  std::optional<std::uint8_t> read_stdin_byte() override { return std::nullopt; }
  void pause_briefly() override;
  void write_stderr(std::string_view text) override;
  KeepResult keep_files() override;
  // The page's lock of the stored log, which every tab's append, download and replace takes.
  bool lock_files() override;
  void unlock_files() override;
  // A page served by `tankora --serve` appends through the server, with the browser's date.
  ElsewhereAppend append_elsewhere(float figure) override;
};

}  // namespace tankora
