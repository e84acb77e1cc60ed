#pragma once

#include <memory>

#include "log/log_record.h"

namespace tankora {

class Host;
class FileLayer;

// mileage.dat in the working directory. Opened and closed per operation; at most one open at a
// time. Every failure is RaiseError with the code of the failure table; the destructor closes a
// file left open by an error, so it is closed before the report.
class MileageLog {
 public:
  // The date of an append comes from the host's calendar; files go through the file layer
  // (the POSIX one unless a test swaps in its own).
  explicit MileageLog(Host& host);
  MileageLog(Host& host, FileLayer& files);
  ~MileageLog();
  MileageLog(const MileageLog&) = delete;
  MileageLog& operator=(const MileageLog&) = delete;

  void append_record(float figure);
  void open_for_reading();
  bool end_of_file();
  LogRecord read_record();
  void close();

 private:
  struct Open;
  Host& host_;
  FileLayer& files_;
  std::unique_ptr<Open> open_;
};

}  // namespace tankora
