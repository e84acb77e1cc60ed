/*
 * Runs a function on a separately mapped stack by switching contexts there and back on the same
 * thread. The mapping lasts from just before the switch until the function returns, so nothing on
 * that stack may be used afterwards.
 */
#include "main/reserved_stack.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace tankora {
namespace {

struct Call {
  void (*body)(void*);
  void* context;
};

// makecontext passes int arguments only: the call's address comes in two halves.
void enter(unsigned high, unsigned low) {
  const std::uint64_t address = (static_cast<std::uint64_t>(high) << 32) | low;
  const Call* call = reinterpret_cast<const Call*>(static_cast<std::uintptr_t>(address));
  call->body(call->context);
}

}  // namespace

std::size_t reserved_stack_size() {
  constexpr std::size_t kMiB = 1024 * 1024;
  rlimit limit{};
  if (::getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 8 * kMiB;
  return std::clamp<std::size_t>(limit.rlim_cur, kMiB, 64 * kMiB);
}

bool run_on_reserved_stack(std::size_t bytes, void (*body)(void*), void* context) {
  if (!kReservesStacks) {
    body(context);
    return true;
  }
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  // Rounded up to whole pages, plus one for the guard: with 4096-byte pages, 10000 bytes become
  // 12288 + 4096 = 16384.
  const std::size_t size = (bytes + page - 1) / page * page + page;
  void* base = ::mmap(nullptr, size, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (base == MAP_FAILED) return false;
  ::mprotect(base, page, PROT_NONE);

  // Lives in this frame, which stays put until swapcontext returns, so enter can reach it by
  // address.
  Call call{body, context};
  ucontext_t caller{};
  ucontext_t callee{};
  if (::getcontext(&callee) != 0) {
    ::munmap(base, size);
    return false;
  }
  callee.uc_stack.ss_sp = static_cast<char*>(base) + page;
  callee.uc_stack.ss_size = size - page;
  // When enter returns, control resumes in caller, as if swapcontext had returned 0; with a null
  // link the thread would exit instead.
  callee.uc_link = &caller;
  const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&call));
  makecontext(&callee, reinterpret_cast<void (*)()>(&enter), 2,
              static_cast<unsigned>(address >> 32), static_cast<unsigned>(address & 0xFFFFFFFFu));
  const bool switched = ::swapcontext(&caller, &callee) == 0;
  ::munmap(base, size);
  return switched;
}

}  // namespace tankora
