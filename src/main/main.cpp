#include "app/main_routine.h"
#include "main/select_backend.h"
#include "run/startup.h"

int main() {
  auto host = tankora::select_backend();
  return tankora::run_program(*host, tankora::main_routine);
}
