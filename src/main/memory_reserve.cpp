#include "main/memory_reserve.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace tankora {
namespace {

// Run-wide by nature: operator new's handler has no other way to reach it.
void* reserve = nullptr;

void give_reserve_back() {
  std::free(reserve);
  reserve = nullptr;
  // Later refusals fail at once: there is nothing more to give.
  std::set_new_handler(nullptr);
  throw std::bad_alloc();
}

}  // namespace

bool set_memory_reserve_aside(std::size_t bytes) {
  reserve = std::malloc(bytes);
  if (reserve == nullptr) return false;
  // Touched, so that the pages are the process's own and not only promised.
  std::memset(reserve, 0, bytes);
  std::set_new_handler(give_reserve_back);
  return true;
}

}  // namespace tankora
