/*
 * Turns each way of ending a run into its own exception type.
 */
#include "core/fatal_error.h"

namespace tankora {

void RaiseError(ErrorCode code) { throw FatalError(code); }

void BreakEnd() { throw BreakEndSignal{}; }

void EndProgram() { throw NormalEndSignal{}; }

}  // namespace tankora
