#pragma once

#include <cstddef>

namespace tankora {

// Runs `body(context)` on a stack mapped whole before it starts, and returns true once it has
// returned; false, without running it, when no such stack can be had. The main thread's own
// stack grows as it is used, and where the address space is limited (ulimit -v) a growth that
// finds no room is a crash at some deep call, with no report; a stack taken up front either is
// there for the whole run or is refused at once. `body` must not let an exception out. A guard
// page below the stack turns an overflow into a fault rather than a write into other memory.
// Under the sanitizers, which manage the stacks themselves, `body` runs on the thread's stack.
bool run_on_reserved_stack(std::size_t bytes, void (*body)(void*), void* context);

// Whether run_on_reserved_stack takes a stack of its own in this build (not under the
// sanitizers), and whether address-space limits mean what they say (the sanitizers' shadow
// memory takes more than any limit a test would set).
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kReservesStacks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kReservesStacks = false;
#else
inline constexpr bool kReservesStacks = true;
#endif
#else
inline constexpr bool kReservesStacks = true;
#endif

// The size to reserve: the stack limit the system gives the main thread (ulimit -s), at least
// 1 MiB and at most 64 MiB, and 8 MiB when there is no limit. A run needs about 200 KiB.
std::size_t reserved_stack_size();

}  // namespace tankora
