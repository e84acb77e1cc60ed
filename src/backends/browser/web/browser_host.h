#pragma once

#include <cstdint>

#include "platform/host.h"

namespace tankora {

class KeyChannel;

// The page's canvas and keys as the program's display. The key wait suspends the program (the
// page script resumes it when a key comes), so the program keeps its one sequential flow.
// "Giving the display back" leaves the last screen on the canvas: the page shows it with a Run
// again button. Each paint also gives the page the screen's text, and in a line entry where its
// cursor mark is, for its screen reader text.
class BrowserHost : public Host {
 public:
  explicit BrowserHost(KeyChannel& keys) : keys_(keys) {}

  bool open_display() override;
  // Paints only when the surface changed since the last paint.
  void present(const Surface& surface) override;
  HostKey next_key() override;
  bool key_waiting() override;
  void discard_keys() override;
  void bell() override;
  void keys_for(KeyUse use) override;
  void restore_display() override {}

 private:
  KeyChannel& keys_;
  bool painted_ = false;
  std::uint64_t painted_version_ = 0;
  int entries_ = 0;  // line entries begun, told with each paint
};

}  // namespace tankora
