/*
 * Turns each way of ending a run into a thrown RunEnd, whose kind selects a fixed description.
 */
#include "core/run_end.h"

#include <utility>

namespace tankora {

const char* RunEnd::what() const noexcept {
  switch (kind_) {
    case EndKind::kNormal: return "tankora: the run ended normally";
    case EndKind::kBreak: return "tankora: the run ended by a break";
    case EndKind::kError: return "tankora: the run ended by a run-time error";
    case EndKind::kDisplayClosed: return "tankora: the display was closed";
    case EndKind::kUnseenBreak:
      return "tankora: the run ended by a break while the screen was hidden";
  }
  // Reached only when kind_ holds none of the listed values. With no default case above, compilers
  // can warn about an unhandled new kind.
  return "tankora: the run ended";
}

void RaiseError(ErrorCode code) { throw RunEnd::error(code); }

void RaiseError(ErrorCode code, OsCause cause) { throw RunEnd::error(code, std::move(cause)); }

void BreakEnd() { throw RunEnd::break_end(); }

void EndProgram() { throw RunEnd::normal(); }

}  // namespace tankora
