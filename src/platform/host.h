#pragma once

#include <cstdint>

#include "platform/host_key.h"

namespace tankora {

class Surface;

// What the coming key waits are for. A host that shares its keyboard with others (a browser
// page, whose keys are also the browser's) keeps from them only the keys the program takes
// there; the others need not know.
enum class KeyUse : std::uint8_t {
  kKeyWait,      // a screen's one key (Console's key wait): the keys it maps to a code
  kNumberEntry,  // value entry's line editor: the keys of its key table
  kAnyKey,       // the end's "Hit any key": every key
};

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
  // Says what the key waits from now on are for; nothing changes for a host that owns its
  // keyboard.
  virtual void keys_for(KeyUse) {}
  // Gives the display back as it was at start-up (leaves raw mode and the alternate screen, or
  // closes the window). Safe to call more than once.
  virtual void restore_display() = 0;
};

}  // namespace tankora
