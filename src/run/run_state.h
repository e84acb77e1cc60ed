#pragma once

#include "screen/console.h"
#include "screen/surface.h"

namespace tankora {

class Host;
class Process;

// The run-wide state: the surface with its drawing state, the console with the text cursor and
// the key legend, the host they show on and the process the run belongs to. Owned by start-up
// for the whole run.
struct RunState {
  RunState(Host& h, Process& p) : host(h), process(p), console(surface, h, p) {}
  Host& host;
  Process& process;
  Surface surface;
  Console console;
};

}  // namespace tankora
