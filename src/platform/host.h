#pragma once

#include <cstdint>
#include <optional>

#include "platform/host_key.h"

namespace tankora {

class Surface;

// The local calendar date.
struct CalendarDate {
  int year = 1980;
  int month = 1;  // 1-12
  int day = 1;    // 1-31
};

// Thrown by a backend's key wait when the user closed the display (the window's close button):
// the run ends through the end sequence with no key wait.
struct DisplayClosed {};

// What the program needs from the platform. The program never includes a backend; backends read
// the Surface when asked to present and never draw into it.
class Host {
 public:
  virtual ~Host() = default;

  // Switches to the 640 x 200 two-colour display; false when the host cannot provide it.
  virtual bool open_display() = 0;
  // Shows the surface; called before every key wait.
  virtual void present(const Surface& surface) = 0;
  // The next key, waiting for one without limit. May throw DisplayClosed.
  virtual HostKey next_key() = 0;
  virtual bool key_waiting() = 0;
  virtual void discard_keys() = 0;
  virtual void bell() = 0;
  virtual CalendarDate today() = 0;

  virtual bool stdin_redirected() const = 0;
  virtual bool stdout_redirected() const = 0;
  // The next byte of redirected standard input, or nothing at its end.
  virtual std::optional<std::uint8_t> read_stdin_byte() = 0;

  // The short pause before the end's key wait.
  virtual void pause_briefly() = 0;
  // Gives the display back as it was at start-up (leaves raw mode and the alternate screen, or
  // closes the window). Safe to call more than once.
  virtual void restore_display() = 0;
  // Writes a line of text where the user sees it after the display is given back.
  virtual void write_stderr(const char* text) = 0;
};

}  // namespace tankora
