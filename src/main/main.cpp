#include "app/main_routine.h"
#include "backends/system/system_process.h"
#include "main/process_limits.h"
#include "main/select_backend.h"
#include "run/startup.h"

int main() {
  tankora::survive_limits_and_closed_streams();
  tankora::SystemProcess process;
  auto host = tankora::select_backend(process);
  return tankora::run_program(*host, process, tankora::main_routine);
}
