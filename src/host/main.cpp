/*
 * Picks a host, runs the main routine on it and returns the result as exit status.
 */
#include "app/main_routine.h"
#include "host/select_backend.h"
#include "runtime/startup.h"

int main() {
  auto host = tankora::select_backend();
  return tankora::run_program(*host, tankora::main_routine);
}
