#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_routine.h"
#include "backends/serve/serve_log.h"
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

// Writes the text of --help or --version to standard output: status 0 once all of it is written
// out, else 1 with the reason on standard error (a full disk, a closed pipe), for a caller that
// reads the text must not take a lost one for an answer.
int print_answer(const std::string& text) {
  std::FILE* out = stdout;
  errno = 0;
  const bool written = std::fputs(text.c_str(), out) >= 0 && std::fflush(out) == 0;
  const int error = errno;
  if (written) return 0;
  const std::string reason = std::string("tankora: standard output: ") +
                             std::strerror(error != 0 ? error : EIO) + "\n";
  [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, reason.data(), reason.size());
  return tankora::kExitError;
}

// The command line's answer, or the run it asks for on the reserved stack.
int answer(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const tankora::CommandLine line = tankora::parse_command_line(arguments);
  switch (line.action) {
    case tankora::CommandLine::Action::kHelp: return print_answer(tankora::help_text("tankora"));
    case tankora::CommandLine::Action::kVersion: return print_answer(tankora::version_text());
    case tankora::CommandLine::Action::kUsageError:
      std::fputs(("tankora: " + line.error + "\n" + tankora::usage_line("tankora")).c_str(),
                 stderr);
      return 2;
    case tankora::CommandLine::Action::kServe:
      return tankora::serve_log(line.serve_address);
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
