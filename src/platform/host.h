#pragma once

#include "platform/host_key.h"

namespace tankora {

class Surface;

// The display and the keyboard the program runs on. The program never includes a backend;
// backends read the Surface when asked to present and never draw into it.
class Host {
 public:
  virtual ~Host() = default;

  // Switches to the 640 x 200 two-colour display; false when the host cannot provide it.
  virtual bool open_display() = 0;
  // Shows the surface; called before every key wait.
  virtual void present(const Surface& surface) = 0;
  // The next key, waiting for one without limit. Ends the run (RunEnd::display_closed) when the
  // user closes the display, for nobody is left to press a key.
  virtual HostKey next_key() = 0;
  virtual bool key_waiting() = 0;
  virtual void discard_keys() = 0;
  virtual void bell() = 0;
  // Gives the display back as it was at start-up (leaves raw mode and the alternate screen, or
  // closes the window). Safe to call more than once.
  virtual void restore_display() = 0;
};

}  // namespace tankora
