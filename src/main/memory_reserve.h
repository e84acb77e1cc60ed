#pragma once

#include <cstddef>

namespace tankora {

// The run's data area: memory set aside at start-up for the end of a run that runs out. The
// first allocation the system refuses gives the reserve back and fails with std::bad_alloc, which
// reaches the end sequence as "Out of memory"; the report, the key wait and the display's
// restore then have room to run. False when even the reserve cannot be had: the start-up report
// "Out of memory".
bool set_memory_reserve_aside(std::size_t bytes);

// The size set aside: the end sequence's strings and one frame of the terminal's cells fit.
inline constexpr std::size_t kMemoryReserve = 64 * 1024;

}  // namespace tankora
