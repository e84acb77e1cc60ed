#pragma once

#include <cstdint>
#include <new>
#include <utility>

#include "core/run_end.h"

namespace tankora {

// Every call the main routine makes has a fixed error location: one segment for the routine and
// one offset per call, so a report always names the same address for the same failing step.
inline constexpr std::uint16_t kMainSegment = 0x1000;

// Runs one call of the main routine; an error raised inside it gets this call's location (any
// other end passes through untouched). Memory that runs out anywhere inside it is the error
// "Out of memory" at this call.
template <typename Call>
decltype(auto) at_call_site(std::uint16_t offset, Call&& call) {
  try {
    return std::forward<Call>(call)();
  } catch (RunEnd& end) {
    if (end.is_error()) end.set_location(ErrorLocation{kMainSegment, offset});
    throw;
  } catch (const std::bad_alloc&) {
    RunEnd end = RunEnd::error(ErrorCode::kOutOfMemory);
    end.set_location(ErrorLocation{kMainSegment, offset});
    throw end;
  }
}

}  // namespace tankora
