/*
 * Sets both signals to be ignored process-wide, leaving writes to fail with EFBIG or EPIPE.
 */
#include "main/process_limits.h"

#include <csignal>

namespace tankora {

void survive_limits_and_closed_streams() {
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace tankora
