#include <unistd.h>

#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_routine.h"
#include "backends/system/system_process.h"
#include "core/messages.h"
#include "main/display_option.h"
#include "main/memory_reserve.h"
#include "main/process_limits.h"
#include "main/reserved_stack.h"
#include "main/select_backend.h"
#include "run/end_sequence.h"
#include "run/startup.h"

namespace {

// The start-up report when the memory the run needs cannot be had, before anything is shown:
// the message between two line breaks, written without taking any memory.
int start_up_out_of_memory() {
  const std::string_view text = tankora::message_text(tankora::message::kStartUpOutOfMemory);
  for (const std::string_view part : {std::string_view("\r\n"), text, std::string_view("\r\n")}) {
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, part.data(), part.size());
  }
  return tankora::kExitError;
}

struct Run {
  tankora::DisplayChoice display;
  int status = tankora::kExitError;
};

// Everything from the choice of display to the end, on the reserved stack.
void run(void* context) {
  Run& run = *static_cast<Run*>(context);
  try {
    tankora::SystemProcess process;
    tankora::SelectedDisplay display = tankora::select_backend(run.display, process);
    if (!display.host) return;
    process.follow_rule(display.redirection);
    run.status = tankora::run_program(*display.host, process, tankora::main_routine);
  } catch (const std::bad_alloc&) {
    // Out of memory before the main routine ran: the display, if one was opened, was given back
    // as its host went.
    run.status = start_up_out_of_memory();
  }
}

// The command line's answer, or the run it asks for on the reserved stack.
int answer(int argc, char** argv) {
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
  Run state{line.display};
  if (!tankora::run_on_reserved_stack(tankora::reserved_stack_size(), run, &state)) {
    return start_up_out_of_memory();
  }
  return state.status;
}

}  // namespace

int main(int argc, char** argv) {
  if (!tankora::set_memory_reserve_aside(tankora::kMemoryReserve)) return start_up_out_of_memory();
  try {
    return answer(argc, argv);
  } catch (const std::bad_alloc&) {
    return start_up_out_of_memory();
  }
}
