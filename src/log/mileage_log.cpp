#include "log/mileage_log.h"

#include <algorithm>
#include <cerrno>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/process.h"
#include "log/append_point.h"
#include "log/date_text.h"
#include "log/field_reader.h"
#include "core/figure_text.h"
#include "log/file_layer.h"
#include "log/log_byte_source.h"
#include "log/open_file.h"
#include "log/written_lines.h"
#include "core/run_end.h"
#include "core/number_text.h"

namespace tankora {

namespace {

constexpr const char* kFileName = kLogFileName;

// A failure of an operation on `path`, with the operating system's account of it where there is
// one.
[[noreturn]] void raise(const FileStatus& status, const std::string& path,
                        std::string note = {}) {
  if (status.os_error() == 0) RaiseError(status.code());
  RaiseError(status.code(), OsCause{path, status.os_error(), std::move(note)});
}

// The working directory named in a report when its path could not be had.
constexpr const char* kUnknownDirectory = "the working directory";

// The full path of the log, resolved anew.
FileResult<std::string> resolved(FileLayer& files) {
  FileResult<std::string> path = files.resolve(kFileName);
  if (!path.ok()) raise(path.status, path.value.empty() ? kUnknownDirectory : path.value);
  return path;
}

// Where the new line goes, and what the file held from there on, so that a failed write can
// put the file back as it was.
struct AppendPoint {
  std::uint64_t position = 0;
  std::uint64_t old_size = 0;
  std::vector<std::uint8_t> old_tail;  // the bytes from position to old_size
};

// How often the append opens the log anew when the file it opened went away before its lock was
// had (another run created it and took it back after a failed first write) or appeared and went
// between the look and the create.
constexpr int kOpenAttempts = 8;

// The log opened for the append, its exclusive lock held (where the file system has locks),
// whether this run created it, and whether it holds the new line already (a new log is made
// with its first line in it).
struct AppendTarget {
  OpenFile file;
  bool created = false;
  bool written = false;
};

// Opens the existing file or creates it holding `first_line`, and waits for its lock. The lock is
// held until the file is closed, so that runs appending at once each find the point after the
// other's line instead of overwriting it; readers take no lock. A lock that another program still
// keeps is a lock conflict once the patience runs out, with the file untouched; a file system
// without working locks is appended to without one. A file that is no longer the one at the path
// once the lock is had was taken away meanwhile: a line written to it would be lost, so the path
// is opened anew. A file this call created empty and cannot go on with is taken away again.
AppendTarget open_for_append(FileLayer& files, const std::string& path,
                             std::span<const std::uint8_t> first_line) {
  for (int attempt = 1;; ++attempt) {
    std::optional<AppendTarget> target;
    const FileResult<FileLayer::Handle> opened = files.open_read_write(path);
    if (opened.ok()) {
      target.emplace(AppendTarget{OpenFile(files, opened.value), false, false});
    } else if (opened.status.code() != ErrorCode::kFileNotFound) {
      raise(opened.status, path);
    } else {
      const FileResult<FileLayer::Created> created = files.create_holding(path, first_line);
      if (!created.ok()) raise(created.status, path);
      if (created.value.handle != FileLayer::kNoHandle) {
        AppendTarget made{OpenFile(files, created.value.handle), true, created.value.holds_bytes};
        if (made.written) return made;
        target.emplace(std::move(made));
      }
    }
    if (target) {
      const auto give_up = [&](const FileStatus& status, std::string note = {}) {
        if (target->created) files.remove_created(path, target->file.handle());
        raise(status, path, std::move(note));
      };
      const FileStatus locked = files.lock_exclusive(target->file.handle());
      if (!locked.ok() && !locks_unavailable(locked)) {
        give_up(locked, locked.os_error() == EWOULDBLOCK ? "still locked by another program" : "");
      }
      const FileResult<bool> named = files.still_named(path, target->file.handle());
      if (!named.ok()) give_up(named.status);
      if (named.value) return std::move(*target);
    }
    // Gone again every time between the look and the open: it cannot be opened, not "not found".
    if (attempt == kOpenAttempts) {
      RaiseError(ErrorCode::kPathFileAccessError, OsCause{path, ENOENT, {}});
    }
  }
}

// A file this run created for the append goes again when the append fails, whatever the failure:
// under the lock, and only while it is still empty and still the file at the path, so that the
// directory is left as the run found it. A file that was there before, even an empty one, stays.
class CreatedFile {
 public:
  CreatedFile(AppendTarget& target, const std::string& path) : target_(target), path_(path) {}
  ~CreatedFile() { take_back(); }
  CreatedFile(const CreatedFile&) = delete;
  CreatedFile& operator=(const CreatedFile&) = delete;

  // The record is written: the file stays.
  void keep() { target_.created = false; }
  // Best effort, like the restore before it: the failure reported is the append's.
  void take_back() {
    if (!target_.created || !target_.file.is_open()) return;
    target_.created = false;
    target_.file.files().remove_created(path_, target_.file.handle());
  }

 private:
  AppendTarget& target_;
  const std::string& path_;
};

// The append point (log/append_point.h). Everything from the search start to the end is read,
// which also keeps the bytes the new line will overwrite.
AppendPoint find_append_point(OpenFile& file, const std::string& path) {
  FileLayer& files = file.files();
  const FileResult<std::uint64_t> size = files.size(file.handle());
  if (!size.ok()) raise(size.status, path);
  const std::uint64_t start = append_search_start(size.value);
  if (const FileStatus sought = files.seek(file.handle(), start); !sought.ok()) raise(sought, path);

  std::vector<std::uint8_t> read_bytes;
  std::array<std::uint8_t, LogByteSource::kBlockSize> block{};
  for (;;) {
    const FileResult<std::size_t> read = files.read(file.handle(), block);
    if (!read.ok()) raise(read.status, path);
    if (read.value == 0) break;
    read_bytes.insert(read_bytes.end(), block.begin(),
                      block.begin() + static_cast<std::ptrdiff_t>(read.value));
  }
  const std::size_t at = append_point_in(read_bytes);
  AppendPoint point;
  point.position = start + at;
  point.old_size = start + read_bytes.size();
  point.old_tail.assign(read_bytes.begin() + static_cast<std::ptrdiff_t>(at), read_bytes.end());
  return point;
}

// Puts back the bytes a failed write may have changed and cuts off what it may have added.
// Every step is tried whatever the one before did; the first failure is returned, for the report
// beside the write's own.
FileStatus restore(OpenFile& file, const AppendPoint& point) {
  FileLayer& files = file.files();
  FileStatus first;
  const auto note = [&first](const FileStatus& status) {
    if (first.ok() && !status.ok()) first = status;
  };
  const FileStatus sought = files.seek(file.handle(), point.position);
  note(sought);
  if (sought.ok()) {
    std::span<const std::uint8_t> rest(point.old_tail);
    while (!rest.empty()) {
      const FileResult<std::size_t> written = files.write(file.handle(), rest);
      if (!written.ok() || written.value == 0) {
        note(written.ok() ? FileStatus::failure(ErrorCode::kDiskFull, ENOSPC) : written.status);
        break;
      }
      rest = rest.subspan(std::min(written.value, rest.size()));
    }
  }
  note(files.truncate(file.handle(), point.old_size));
  note(files.sync(file.handle()));
  return first;
}

}  // namespace

// The log open for reading: the handle, its resolved path and the byte source with the
// read-ahead buffer and the at-end flag. Appending never stays open past append_record.
struct MileageLog::Open {
  Open(std::string full_path, OpenFile opened)
      : path(std::move(full_path)),
        file(std::move(opened)),
        bytes(file.files(), file.handle(), path) {}
  std::string path;
  OpenFile file;
  LogByteSource bytes;
};

MileageLog::MileageLog(Process& process) : MileageLog(process, posix_file_layer()) {}
MileageLog::MileageLog(Process& process, FileLayer& files)
    : process_(process), files_(files) {}
MileageLog::~MileageLog() = default;

void MileageLog::append_record(float figure) {
  if (open_) throw std::logic_error("mileage log: append while open for reading");
  if (const ElsewhereAppend away = process_.append_elsewhere(figure); away.elsewhere) {
    if (away.error != 0) RaiseError(static_cast<ErrorCode>(away.error));
    return;
  }
  // The process's files are held from before the open to after the close, also when the append
  // ends in an error.
  struct FilesHeld {
    explicit FilesHeld(Process& p) : process(p) {}
    ~FilesHeld() { process.unlock_files(); }
    FilesHeld(const FilesHeld&) = delete;
    FilesHeld& operator=(const FilesHeld&) = delete;
    Process& process;
  };
  if (!process_.lock_files()) RaiseError(ErrorCode::kPermissionDenied);
  const FilesHeld held(process_);
  const FileResult<std::string> path = resolved(files_);

  const std::string line = figure_text(figure) + ",\"" + date_text(process_.today()) + "\"\r\n";
  std::array<std::uint8_t, LogByteSource::kBlockSize> buffer{};
  const std::size_t count = std::min(line.size(), buffer.size());
  std::copy_n(line.begin(), count, buffer.begin());
  const std::span<const std::uint8_t> bytes(buffer.data(), count);

  AppendTarget target = open_for_append(files_, path.value, bytes);
  CreatedFile created(target, path.value);
  OpenFile& file = target.file;

  // Close: the line in one write at the append point, put on the medium, then the handle back.
  // A write that fails or falls short leaves the file exactly as it was before the report, and
  // a file this run created is gone again. A new log holds its line already.
  AppendPoint point;
  FileStatus failure;
  if (!target.written) {
    point = find_append_point(file, path.value);
    if (const FileStatus sought = files_.seek(file.handle(), point.position); !sought.ok()) {
      raise(sought, path.value);
    }
    const FileResult<std::size_t> written = files_.write(file.handle(), bytes);
    if (!written.ok()) {
      failure = written.status;
    } else if (written.value < bytes.size()) {
      failure = FileStatus::failure(ErrorCode::kDiskFull, 0);
    } else if (const FileStatus synced = files_.sync(file.handle()); !synced.ok()) {
      failure = synced;
    }
  }
  if (failure.ok()) {
    if (const KeepResult kept = process_.keep_files(); kept != KeepResult::kKept) {
      // The storage kept its old copy, so the file goes back to match it.
      failure = FileStatus::failure(
          kept == KeepResult::kStorageFull ? ErrorCode::kDiskFull : ErrorCode::kPermissionDenied,
          0);
    }
  }
  if (!failure.ok()) {
    const FileStatus restored = restore(file, point);
    created.take_back();
    file.close();
    if (!restored.ok()) {
      // The file may hold part of the line: the report says so, and why.
      RaiseError(failure.code(),
                 OsCause{path.value, restored.os_error(), "the log could not be put back"});
    }
    raise(failure, path.value);
  }
  created.keep();
  // The line is on the medium: a failing close cannot take it away, and reporting the trip as
  // failed would have it typed, and kept, twice.
  file.close();
}

void MileageLog::open_for_reading() {
  if (open_) throw std::logic_error("mileage log: opened twice");
  const FileResult<std::string> path = resolved(files_);
  const FileResult<FileLayer::Handle> opened = files_.open_read_only(path.value);
  if (!opened.ok()) raise(opened.status, path.value);
  open_ = std::make_unique<Open>(path.value, OpenFile(files_, opened.value));
}

bool MileageLog::end_of_file() {
  Open& open = reading();
  try {
    return open.bytes.at_end();
  } catch (...) {
    close();
    throw;
  }
}

float MileageLog::read_figure_field(Open& open) {
  const NumberReading number = read_number(read_number_field(open.bytes).text());
  if (number.status == NumberStatus::kOverflow) RaiseError(ErrorCode::kOverflow);
  if (number.status == NumberStatus::kTypeMismatch) RaiseError(ErrorCode::kTypeMismatch);
  return number.value;
}

LogRecord MileageLog::read_record() {
  Open& open = reading();
  LogRecord record;
  try {
    record.figure = read_figure_field(open);
    read_text_field(open.bytes, record.date);
  } catch (...) {
    close();
    throw;
  }
  return record;
}

std::size_t MileageLog::read_figures(std::span<float> figures) {
  if (figures.empty()) return 0;
  Open& open = reading();
  if (const std::size_t read = read_written_lines(open.bytes, figures)) return read;
  figures[0] = read_record().figure;
  return 1 + read_written_lines(reading().bytes, figures.subspan(1));
}

std::uint64_t MileageLog::read_offset() { return reading().bytes.offset(); }

// Nothing was written through a read-only handle, so a failing close loses nothing.
void MileageLog::close() { open_.reset(); }

MileageLog::Open& MileageLog::reading() {
  if (!open_) throw std::logic_error("mileage log: read while not open for reading");
  return *open_;
}

}  // namespace tankora
