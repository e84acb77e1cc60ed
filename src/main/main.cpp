#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_routine.h"
#include "backends/system/system_process.h"
#include "main/display_option.h"
#include "main/process_limits.h"
#include "main/select_backend.h"
#include "run/startup.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const tankora::CommandLine line = tankora::parse_command_line(arguments);
  switch (line.action) {
    case tankora::CommandLine::Action::kHelp:
      std::fputs(tankora::help_text("tankora").c_str(), stdout);
      return 0;
    case tankora::CommandLine::Action::kVersion:
      std::fputs(tankora::version_text().c_str(), stdout);
      return 0;
    case tankora::CommandLine::Action::kUsageError:
      std::fputs(tankora::usage_line("tankora").c_str(), stderr);
      return 2;
    case tankora::CommandLine::Action::kRun: break;
  }
  tankora::survive_limits_and_closed_streams();
  tankora::SystemProcess process;
  tankora::SelectedDisplay display = tankora::select_backend(line.display, process);
  if (!display.host) return 1;
  process.follow_rule(display.redirection);
  return tankora::run_program(*display.host, process, tankora::main_routine);
}
