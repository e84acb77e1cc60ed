#include "backends/browser/log_check.h"

#include <system_error>

#include "core/run_end.h"
#include "log/mileage_log.h"

namespace tankora {
namespace {

// The log resolves its name in the working directory at every open; the check points it at the
// folder for as long as it reads, and back again even when the read ends in an error.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::filesystem::path& folder)
      : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~WorkingDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
  }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  std::filesystem::path previous_;
};

}  // namespace

std::optional<ErrorCode> check_log_in(const std::filesystem::path& folder, Process& process) {
  WorkingDirectory here(folder);
  MileageLog log(process);
  try {
    log.open_for_reading();
    while (!log.end_of_file()) (void)log.read_record();
    log.close();
  } catch (const RunEnd& end) {
    if (end.is_error()) return end.code();
    throw;
  }
  return std::nullopt;
}

}  // namespace tankora
