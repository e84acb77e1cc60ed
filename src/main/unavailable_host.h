#pragma once

#include <unistd.h>

#include <ctime>
#include <string_view>

#include "platform/host.h"

namespace tankora {

// The host when neither a window nor a terminal can be had: display set-up fails, and the
// report reaches standard error.
class UnavailableHost : public Host {
 public:
  bool open_display() override { return false; }
  void present(const Surface&) override {}
  HostKey next_key() override { throw DisplayClosed{}; }
  bool key_waiting() override { return false; }
  void discard_keys() override {}
  void bell() override {}
  CalendarDate today() override {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
  }
  bool stdin_redirected() const override { return !isatty(0); }
  bool stdout_redirected() const override { return !isatty(1); }
  std::optional<std::uint8_t> read_stdin_byte() override {
    unsigned char byte = 0;
    return ::read(0, &byte, 1) == 1 ? std::optional<std::uint8_t>(byte) : std::nullopt;
  }
  void pause_briefly() override {}
  void restore_display() override {}
  void write_stderr(const char* text) override {
    const std::string_view view(text);
    if (::write(2, view.data(), view.size()) < 0) {
      // Nowhere left to report to.
    }
  }
};

}  // namespace tankora
