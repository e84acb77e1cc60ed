#pragma once

#include "core/run_end.h"
#include "platform/host.h"

namespace tankora {

// The host when neither a window nor a terminal can be had: display set-up fails, and the
// report reaches standard error.
class UnavailableHost : public Host {
 public:
  bool open_display() override { return false; }
  void present(const Surface&) override {}
  HostKey next_key() override { throw RunEnd::display_closed(); }
  bool key_waiting() override { return false; }
  void discard_keys() override {}
  void bell() override {}
  void restore_display() override {}
};

}  // namespace tankora
