#pragma once

#include <cstddef>
#include <memory>
#include <span>

#include "log/log_record.h"

namespace tankora {

class Process;
class FileLayer;

// mileage.dat in the working directory. Opened and closed per operation; at most one open at a
// time. Every failure is RaiseError with the log's error code for it; the destructor closes a
// file left open by an error, so it is closed before the report.
class MileageLog {
 public:
  // The date of an append comes from the process's calendar; files go through the file layer
  // (the POSIX one unless a test swaps in its own).
  explicit MileageLog(Process& process);
  MileageLog(Process& process, FileLayer& files);
  ~MileageLog();
  MileageLog(const MileageLog&) = delete;
  MileageLog& operator=(const MileageLog&) = delete;

  // Opens the file for reading and writing (creating it when missing), holds an exclusive lock
  // while it finds the append point, writes "figure,\"mm-dd-yyyy\"" CR LF there in one write
  // and closes. A failed or short write puts the file back as it was before the error. Once
  // the line is in the file the process keeps it (Process::keep_files); lasting storage that is
  // full is "Disk full", storage refused "Permission denied", and the file goes back too.
  // A log the process keeps elsewhere (Process::append_elsewhere) is appended there instead,
  // and the error that append ended with is raised here.
  void append_record(float figure);
  // Opens the existing file read-only at its first byte; never creates it.
  void open_for_reading();
  // True when no byte is left before the end of the file or a 1A byte; consumes nothing.
  bool end_of_file();
  // One number field and one text field; what is left of the line is where the next starts.
  LogRecord read_record();
  // Reads records exactly as a loop of end-of-file test and read_record would, and puts their
  // figures into figures: the first as read_record reads it, then further ones while the next
  // is a line as the appends write it, lying whole in the buffer (log/written_lines.h). Returns
  // how many (at least one for a non-empty span). The caller tests for the end of the file
  // before each call, as before each read_record; between the records read here that test
  // would have given false and read nothing, and no error could have come, so a pass that
  // handles the figures one by one sees what it saw with read_record.
  std::size_t read_figures(std::span<float> figures);
  // Where in the file the next record's reading begins (the bytes a field skips included);
  // meaningful until end_of_file() has given true.
  std::uint64_t read_offset();
  // Releases the file opened for reading; nothing happens when none is open.
  void close();

 private:
  struct Open;
  // The open reading state; calling a read operation while nothing is open is a program fault.
  Open& reading();
  // The figure of the record's number field; "Overflow" and "Type mismatch" are raised here.
  static float read_figure_field(Open& open);
  Process& process_;
  FileLayer& files_;
  std::unique_ptr<Open> open_;
};

}  // namespace tankora
