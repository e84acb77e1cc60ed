#include "backends/browser/log_check.h"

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
#include "log/date_text.h"
#include "log/field_reader.h"
#include "log/file_layer.h"
#include "log/log_byte_source.h"
#include "log/mileage_log.h"
#include "platform/host.h"
#include "platform/process.h"
#include "run/run_state.h"

namespace tankora {
namespace {

constexpr const char* kFileName = "mileage.dat";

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
class TrialProcess final : public Process {
 public:
  explicit TrialProcess(Process& real) : real_(real) {}
  CalendarDate today() override { return real_.today(); }
  bool stdin_redirected() const override { return false; }
  bool stdout_redirected() const override { return false; }
  std::optional<std::uint8_t> read_stdin_byte() override { return std::nullopt; }
  void pause_briefly() override {}
  void write_stderr(std::string_view) override {}

 private:
  Process& real_;
};

// The file layer of the log with a count of the bytes its reads delivered, so that the reading
// below knows where in the file each record begins.
class CountingFileLayer final : public FileLayer {
 public:
  explicit CountingFileLayer(FileLayer& real) : real_(real) {}
  std::uint64_t delivered() const { return delivered_; }

  FileResult<std::string> resolve(const std::string& name) override { return real_.resolve(name); }
  FileResult<Handle> open_read_write(const std::string& path) override {
    return real_.open_read_write(path);
  }
  FileResult<Handle> open_read_only(const std::string& path) override {
    return real_.open_read_only(path);
  }
  FileResult<Handle> create(const std::string& path) override { return real_.create(path); }
  FileResult<bool> still_named(const std::string& path, Handle handle) override {
    return real_.still_named(path, handle);
  }
  FileStatus remove_created(const std::string& path, Handle handle) override {
    return real_.remove_created(path, handle);
  }
  FileStatus lock_exclusive(Handle handle) override { return real_.lock_exclusive(handle); }
  FileResult<std::size_t> read(Handle handle, std::span<std::uint8_t> bytes) override {
    FileResult<std::size_t> result = real_.read(handle, bytes);
    if (result.ok()) delivered_ += result.value;
    return result;
  }
  FileResult<std::size_t> write(Handle handle, std::span<const std::uint8_t> bytes) override {
    return real_.write(handle, bytes);
  }
  FileStatus seek(Handle handle, std::uint64_t position) override {
    return real_.seek(handle, position);
  }
  FileResult<std::uint64_t> size(Handle handle) override { return real_.size(handle); }
  FileStatus truncate(Handle handle, std::uint64_t size) override {
    return real_.truncate(handle, size);
  }
  FileStatus sync(Handle handle) override { return real_.sync(handle); }
  FileStatus close(Handle handle) override { return real_.close(handle); }

 private:
  FileLayer& real_;
  std::uint64_t delivered_ = 0;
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

// Where the append puts its line: the first 1A within the last 128 bytes, or the end.
std::size_t append_point(const std::vector<std::uint8_t>& bytes) {
  const std::size_t start = bytes.size() > 128 ? bytes.size() - 128 : 0;
  const auto mark = std::find(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end(),
                              LogByteSource::kEndMark);
  return static_cast<std::size_t>(mark - bytes.begin());
}

// The line, from 1, that holds the byte at `offset`: CR LF, a lone CR and a lone LF each end
// one, as an editor shows them.
int line_at(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  int line = 1;
  const std::size_t end = std::min(offset, bytes.size());
  for (std::size_t i = 0; i < end; ++i) {
    if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))) {
      ++line;
    }
  }
  return line;
}

// Whether a number field's text begins with a number: after the blanks the reader skips, a
// sign, a point or a radix mark, then a digit.
bool holds_figure(std::string_view text) {
  std::size_t i = text.find_first_not_of(" \t\n");
  if (i == std::string_view::npos) return false;
  if (text[i] == '&') return true;
  if (text[i] == '+' || text[i] == '-') ++i;
  if (i < text.size() && text[i] == '.') ++i;
  return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

// One record as the second reading found it.
struct RecordSeen {
  std::uint64_t start = 0;  // the offset of its first byte, blanks included
  bool has_figure = false;
  float figure = 0;
  std::string date;
};

// The records of the file in reading order, with where each begins; the error that ended the
// reading, if one did, belongs to the record after the last one listed.
struct Reading {
  std::vector<RecordSeen> records;
  std::optional<ErrorCode> error;
  std::uint64_t failed_start = 0;
};

// Reads the records with the log's own field readers, as read_record takes them.
Reading read_with_offsets() {
  CountingFileLayer files(posix_file_layer());
  Reading reading;
  const FileResult<std::string> path = files.resolve(kFileName);
  if (!path.ok()) return reading;
  const FileResult<FileLayer::Handle> opened = files.open_read_only(path.value);
  if (!opened.ok()) return reading;
  LogByteSource bytes(files, opened.value, path.value);
  auto where = [&] { return files.delivered() - bytes.buffered().size(); };
  try {
    while (!bytes.at_end()) {
      RecordSeen record;
      record.start = where();
      reading.failed_start = record.start;
      const NumberFieldText field = read_number_field(bytes);
      const std::string text = field.text();
      const NumberReading number = read_number(text);
      if (number.status == NumberStatus::kOverflow) RaiseError(ErrorCode::kOverflow);
      if (number.status == NumberStatus::kTypeMismatch) RaiseError(ErrorCode::kTypeMismatch);
      record.has_figure = holds_figure(text);
      record.figure = number.value;
      read_text_field(bytes, record.date);
      reading.records.push_back(std::move(record));
    }
  } catch (const RunEnd& end) {
    if (!end.is_error()) {
      files.close(opened.value);
      throw;
    }
    reading.error = end.code();
  }
  files.close(opened.value);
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
  const std::vector<std::uint8_t> handed_in = file_bytes(kFileName);
  const std::size_t trip_start = append_point(handed_in);

  // The trial: the next run's append and passes, on the copy.
  TrialHost host;
  TrialProcess trial_process(process);
  std::optional<ErrorCode> run_error;
  {
    RunState state(host, trial_process);
    state.surface.set_up_display();
    MileageLog log(trial_process);
    try {
      (void)show_results(state, log, kTrialFigure);
    } catch (const RunEnd& end) {
      if (!end.is_error()) throw;
      run_error = end.code();
    }
  }

  const std::vector<std::uint8_t> tried = file_bytes(kFileName);
  Reading reading = read_with_offsets();
  // A record begins at its first byte that the number field does not skip, so that the LF of a
  // line ended by LF alone belongs to the line before.
  auto first_byte = [&](std::uint64_t start) {
    while (start < tried.size() &&
           (tried[start] == ' ' || tried[start] == '\t' || tried[start] == '\n')) {
      ++start;
    }
    return start;
  };
  for (RecordSeen& record : reading.records) record.start = first_byte(record.start);
  reading.failed_start = first_byte(reading.failed_start);
  const auto own = std::count_if(reading.records.begin(), reading.records.end(),
                                 [&](const RecordSeen& r) { return r.start < trip_start; });
  verdict.records = static_cast<std::size_t>(own);

  // The line to blame: the first of the file's own records without a figure, or the record
  // the reading failed in; never the trial's own line, which the user has not seen.
  const int last_own_line = line_at(tried, trip_start > 0 ? trip_start - 1 : 0);
  int blamed = 0;
  for (const RecordSeen& record : reading.records) {
    if (record.start >= trip_start) break;
    if (!record.has_figure) {
      blamed = line_at(tried, record.start);
      break;
    }
  }
  if (run_error) {
    verdict.problem = LogVerdict::Problem::kRunError;
    verdict.error = *run_error;
    if (blamed == 0 && reading.error) {
      blamed = std::min(line_at(tried, reading.failed_start), last_own_line);
    }
    verdict.line = blamed;
    return verdict;
  }
  if (blamed != 0) {
    verdict.problem = LogVerdict::Problem::kNoFigure;
    verdict.line = blamed;
    return verdict;
  }
  const std::string today = date_text(process.today());
  const bool trip_read = !reading.error && !reading.records.empty() &&
                         reading.records.back().start == trip_start &&
                         reading.records.back().figure == kTrialFigure &&
                         reading.records.back().date == today &&
                         static_cast<std::size_t>(own) + 1 == reading.records.size();
  if (!trip_read) {
    verdict.problem = LogVerdict::Problem::kTripNotRead;
    const auto mark = std::find(tried.begin(), tried.end(), LogByteSource::kEndMark);
    verdict.line = line_at(tried, static_cast<std::size_t>(mark - tried.begin()));
  }
  return verdict;
}

}  // namespace tankora
