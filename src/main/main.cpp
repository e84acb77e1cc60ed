#include "app/main_routine.h"
#include "backends/system/system_process.h"
#include "main/select_backend.h"
#include "run/startup.h"

int main() {
  tankora::SystemProcess process;
  auto host = tankora::select_backend();
  return tankora::run_program(*host, process, tankora::main_routine);
}
