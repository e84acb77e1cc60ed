#pragma once

#include "screen/console.h"
#include "screen/surface.h"

namespace tankora {

class Host;

// The run-wide state: the surface with its drawing state, the console with the text cursor and
// the key legend, and the host they show on. Owned by start-up for the whole run.
struct Machine {
  explicit Machine(Host& h) : host(h), console(surface, h) {}
  Host& host;
  Surface surface;
  Console console;
};

}  // namespace tankora
