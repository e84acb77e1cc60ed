// The memory start-up takes before the run: the reserved stack and the reserve given back when
// memory runs out. Address-space limits are set in child processes.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "main/memory_reserve.h"
#include "main/reserved_stack.h"

namespace tankora {
namespace {

// Runs `body` in a child and gives its exit status (-1 when it did not exit).
template <typename Body>
int in_child(Body body) {
  const pid_t child = fork();
  if (child == 0) _exit(body());
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// The process's address space now, in bytes.
std::uint64_t address_space() {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word) {
    if (word == "VmSize:") {
      std::uint64_t kilobytes = 0;
      status >> kilobytes;
      return kilobytes * 1024;
    }
  }
  return 0;
}

bool limit_address_space(std::uint64_t bytes) {
  const rlimit limit{bytes, bytes};
  return setrlimit(RLIMIT_AS, &limit) == 0;
}

struct Depth {
  std::uintptr_t outer = 0;
  std::uintptr_t inner = 0;
  int calls = 0;
};

// Uses about `frames` KiB of stack.
[[gnu::noinline]] int deep(int frames) {
  volatile char block[1024];
  block[0] = static_cast<char>(frames);
  return frames == 0 ? block[0] : deep(frames - 1) + block[0];
}

TEST(ReservedStack, RunsTheBodyOnAStackOfItsOwnThatHoldsWhatItWasAskedFor) {
  if (!kReservesStacks) GTEST_SKIP() << "the sanitizers keep the stacks and the address space";
  Depth depth;
  int here = 0;
  depth.outer = reinterpret_cast<std::uintptr_t>(&here);
  ASSERT_TRUE(run_on_reserved_stack(
      4 * 1024 * 1024,
      [](void* context) {
        auto& d = *static_cast<Depth*>(context);
        int local = 0;
        d.inner = reinterpret_cast<std::uintptr_t>(&local);
        d.calls += 1 + deep(3 * 1024) * 0;  // 3 MiB deep on a 4 MiB stack
      },
      &depth));
  EXPECT_EQ(depth.calls, 1);
  // Not the caller's stack: far from its frames.
  const std::uintptr_t apart = depth.outer > depth.inner ? depth.outer - depth.inner
                                                         : depth.inner - depth.outer;
  EXPECT_GT(apart, std::uintptr_t{1024 * 1024});
}

TEST(ReservedStack, AStackThatCannotBeHadIsRefusedWithoutRunningTheBody) {
  if (!kReservesStacks) GTEST_SKIP() << "the sanitizers keep the stacks and the address space";
  enum : int { kRefused = 0, kRan = 10, kNoLimit = 11 };
  EXPECT_EQ(in_child([] {
              if (!limit_address_space(address_space() + 1024 * 1024)) return int{kNoLimit};
              bool ran = false;
              const bool had = run_on_reserved_stack(
                  64 * 1024 * 1024, [](void* r) { *static_cast<bool*>(r) = true; }, &ran);
              return had || ran ? int{kRan} : int{kRefused};
            }),
            kRefused);
}

// The first refused allocation is a bad_alloc, and the reserve it gave back serves what follows;
// once the reserve is spent, a refusal is a bad_alloc at once.
TEST(MemoryReserve, TheFirstRefusalGivesTheReserveBackAndFails) {
  if (!kReservesStacks) GTEST_SKIP() << "the sanitizers keep the stacks and the address space";
  enum : int { kAsTold = 0, kNoReserve = 10, kNoLimit = 11, kNeverRefused = 12,
               kNoRoomAfter = 13 };
  EXPECT_EQ(in_child([] {
              if (!set_memory_reserve_aside(kMemoryReserve)) return int{kNoReserve};
              if (!limit_address_space(address_space() + 2 * 1024 * 1024)) return int{kNoLimit};
              std::vector<std::unique_ptr<char[]>> taken;
              try {
                for (int i = 0; i < 100000; ++i) taken.emplace_back(new char[16 * 1024]);
                return int{kNeverRefused};
              } catch (const std::bad_alloc&) {
              }
              try {
                taken.emplace_back(new char[kMemoryReserve / 2]);
              } catch (const std::bad_alloc&) {
                return int{kNoRoomAfter};
              }
              return int{kAsTold};
            }),
            kAsTold);
}

}  // namespace
}  // namespace tankora
