#pragma once

#include <cstdint>
#include <deque>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"
#include "platform/process.h"
#include "screen/surface.h"

namespace tankora {

// Thrown by the headless host's key wait when its script has no key left: not a way for a run
// to end, so it is no RunEnd; it passes through the program to the test that ran it, which
// looks at the screen as it was when the wait began.
class KeysRanOut : public std::exception {
 public:
  const char* what() const noexcept override {
    return "headless host: key wait with an empty key script";
  }
};

// The in-memory host and process of the tests: keys from a script, presents counted, bells
// counted, a fixed date, standard input and output as the test sets them, standard error kept.
// A key wait with an empty script throws KeysRanOut instead of blocking.
class HeadlessHost : public Host, public Process {
 public:
  HeadlessHost() = default;

  // Script building.
  HeadlessHost& type(std::string_view text);  // each byte as a typed character
  HeadlessHost& press(HostKey key);
  HeadlessHost& press(NamedKey key, Modifiers held = {});
  // Keys that become available only after the given number of key waits have been served; keys
  // typed "later", while the program waits. Keys pressed plainly are available at once.
  HeadlessHost& press_later(HostKey key);

  void set_date(CalendarDate date) { date_ = date; }
  void set_stdin(std::string_view bytes);  // standard input redirected, with these bytes
  void set_stdout_redirected(bool redirected) { stdout_redirected_ = redirected; }
  void set_display_available(bool available) { display_available_ = available; }

  // Observations.
  int bells() const { return bells_; }
  int presents() const { return presents_; }
  int keys_served() const { return keys_served_; }
  int keys_discarded() const { return keys_discarded_; }
  bool display_restored() const { return display_restored_; }
  std::size_t keys_left() const { return keys_.size(); }
  const std::string& stderr_text() const { return stderr_; }
  // The surface as last presented (before the latest key wait), or nothing yet.
  const Surface* last_presented() const { return last_presented_; }
  // A copy of the surface taken when a key wait found the script empty.
  const std::optional<Surface>& screen_when_keys_ran_out() const { return final_screen_; }

  bool open_display() override;
  void present(const Surface& surface) override;
  HostKey next_key() override;
  bool key_waiting() override;
  void discard_keys() override;
  void bell() override { ++bells_; }
  CalendarDate today() override { return date_; }
  bool stdin_redirected() const override { return stdin_.has_value(); }
  bool stdout_redirected() const override { return stdout_redirected_; }
  std::optional<std::uint8_t> read_stdin_byte() override;
  void pause_briefly() override {}
  void restore_display() override;
  void write_stderr(std::string_view text) override { stderr_ += text; }

 private:
  std::deque<HostKey> keys_;
  std::deque<HostKey> later_keys_;
  std::optional<std::string> stdin_;
  std::size_t stdin_pos_ = 0;
  CalendarDate date_{2026, 12, 22};
  bool stdout_redirected_ = false;
  bool display_available_ = true;
  bool display_open_ = false;
  bool display_restored_ = false;
  int bells_ = 0;
  int presents_ = 0;
  int keys_served_ = 0;
  int keys_discarded_ = 0;
  std::string stderr_;
  const Surface* last_presented_ = nullptr;
  std::optional<Surface> final_screen_;
};

}  // namespace tankora
