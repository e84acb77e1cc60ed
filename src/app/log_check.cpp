#include "app/log_check.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "app/results_view.h"
#include "core/number_text.h"
#include "core/run_end.h"
#include "log/append_point.h"
#include "log/date_text.h"
#include "log/log_byte_source.h"
#include "log/mileage_log.h"
#include "log/record_survey.h"
#include "platform/date_only_process.h"
#include "platform/host.h"
#include "platform/process.h"
#include "run/run_state.h"

namespace tankora {
namespace {

constexpr const char* kFileName = kLogFileName;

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

// The display of the trial: the results view draws into its own surface and never waits for a
// key, so nothing is shown and no key is ever asked for.
class TrialHost final : public Host {
 public:
  bool open_display() override { return true; }
  void present(const Surface&) override {}
  HostKey next_key() override { throw std::logic_error("log check: the trial waited for a key"); }
  bool key_waiting() override { return false; }
  void discard_keys() override {}
  void bell() override {}
  void restore_display() override {}
};

// The trial's own process: today's date from the caller's, and no lasting storage to keep or
// lock, for the copy is not the stored log.
class TrialProcess final : public DateOnlyProcess {
 public:
  explicit TrialProcess(Process& real) : real_(real) {}
  CalendarDate today() override { return real_.today(); }

 private:
  Process& real_;
};

// The whole file, read through C's streams (iostreams would weigh on the page's module more
// than everything else here).
std::vector<std::uint8_t> file_bytes(const char* name) {
  std::vector<std::uint8_t> bytes;
  if (std::FILE* file = std::fopen(name, "rb")) {
    std::uint8_t block[4096];
    std::size_t count = 0;
    while ((count = std::fread(block, 1, sizeof block, file)) > 0) {
      bytes.insert(bytes.end(), block, block + count);
    }
    std::fclose(file);
  }
  return bytes;
}

// The next run's own results step on the copy: its append of the trip and its read passes.
// Answers the error the run would stop with, or nothing when it shows its results.
std::optional<ErrorCode> run_trial(Process& process) {
  TrialHost host;
  TrialProcess trial_process(process);
  RunState state(host, trial_process);
  state.surface.set_up_display();
  MileageLog log(trial_process);
  try {
    (void)show_results(state, log, kTrialFigure);
  } catch (const RunEnd& end) {
    if (!end.is_error()) throw;
    return end.code();
  }
  return std::nullopt;
}

// The file after the trial, as a line-by-line editor shows it.
class TriedFile {
 public:
  explicit TriedFile(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

  // A record begins at its first byte that the number field does not skip, so that the LF of
  // a line ended by LF alone belongs to the line before.
  std::uint64_t first_byte(std::uint64_t start) const {
    while (start < bytes_.size() && is_leading_blank(static_cast<char>(bytes_[start]))) ++start;
    return start;
  }
  // The line, from 1, that holds the byte at `offset`: CR LF, a lone CR and a lone LF each end
  // one.
  int line_at(std::uint64_t offset) const {
    int line = 1;
    const std::size_t end = static_cast<std::size_t>(std::min<std::uint64_t>(offset, bytes_.size()));
    for (std::size_t i = 0; i < end; ++i) {
      if (bytes_[i] == '\n' ||
          (bytes_[i] == '\r' && (i + 1 >= bytes_.size() || bytes_[i + 1] != '\n'))) {
        ++line;
      }
    }
    return line;
  }
  // The line of the first end mark, where every read pass stops.
  int end_mark_line() const {
    const auto mark = std::find(bytes_.begin(), bytes_.end(), LogByteSource::kEndMark);
    return line_at(static_cast<std::uint64_t>(mark - bytes_.begin()));
  }

 private:
  std::vector<std::uint8_t> bytes_;
};

// What one more reading of the tried file found: the records before the trip's line, the
// records in all, whether one of them is the trial's own at the trip's line, and the error that
// ended the reading. Bytes of the old file after an end mark that the trip overwrote may follow
// its line and read as records too, as they will in every later run.
struct Reading {
  std::size_t own = 0;
  std::size_t total = 0;
  bool trip_found = false;
  SurveyEnd end;
};

Reading read_tried(Process& process, const TriedFile& tried, std::uint64_t trip_start) {
  TrialProcess trial_process(process);
  MileageLog log(trial_process);
  const std::string today = date_text(process.today());
  Reading reading;
  reading.end = survey_records(log, [&](std::uint64_t start, const LogRecord& record) {
    const std::uint64_t first = tried.first_byte(start);
    if (first < trip_start) ++reading.own;
    if (first == trip_start && record.figure == kTrialFigure && record.date == today) {
      reading.trip_found = true;
    }
    ++reading.total;
  });
  reading.end.failed_start = tried.first_byte(reading.end.failed_start);
  return reading;
}

}  // namespace

LogVerdict check_log_in(const std::filesystem::path& folder, Process& process) {
  WorkingDirectory here(folder);
  LogVerdict verdict;
  std::error_code missing;
  if (!std::filesystem::is_regular_file(kFileName, missing)) {
    verdict.problem = LogVerdict::Problem::kRunError;
    verdict.error = ErrorCode::kFileNotFound;
    return verdict;
  }
  const std::uint64_t trip_start = append_point_of(file_bytes(kFileName));
  const std::optional<ErrorCode> run_error = run_trial(process);
  const TriedFile tried(file_bytes(kFileName));
  const Reading reading = read_tried(process, tried, trip_start);

  verdict.records = reading.own;
  if (run_error) {
    // The record the reading failed in, never the trial's own line, which the user has not
    // seen; no line when the reading went through and the run failed in its arithmetic.
    verdict.problem = LogVerdict::Problem::kRunError;
    verdict.error = *run_error;
    if (reading.end.error) {
      const int last_own_line = tried.line_at(trip_start > 0 ? trip_start - 1 : 0);
      verdict.line = std::min(tried.line_at(reading.end.failed_start), last_own_line);
    }
    return verdict;
  }
  if (reading.end.error || !reading.trip_found) {
    verdict.problem = LogVerdict::Problem::kTripNotRead;
    verdict.line = tried.end_mark_line();
    return verdict;
  }
  // What the next run shows besides its trip.
  verdict.records = reading.total - 1;
  return verdict;
}

}  // namespace tankora
