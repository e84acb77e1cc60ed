// Reads mileage.dat in the working directory as the count-and-sum pass does (end-of-file test,
// then read record, until the data ends or an error is raised) and prints what it met, one line
// each, then the peak resident memory of the process:
//   record <figure> <date length> <first 20 bytes of the date>
//   end                  (the end-of-file test gave true)
//   error <code>         (the run-time error a read raised)
//   peak_rss_kb <kilobytes>
// The huge-log test runs it on damaged files of a gigabyte.

#include <sys/resource.h>

#include <cstdio>
#include <string>

#include "backends/headless/headless_host.h"
#include "log/log_record.h"
#include "log/mileage_log.h"
#include "core/run_end.h"

int main() {
  tankora::HeadlessHost host;
  tankora::MileageLog log(host);
  int status = 0;
  try {
    log.open_for_reading();
    while (!log.end_of_file()) {
      const tankora::LogRecord record = log.read_record();
      std::printf("record %.9g %zu %s\n", static_cast<double>(record.figure), record.date.size(),
                  record.date.substr(0, 20).c_str());
    }
    std::printf("end\n");
  } catch (const tankora::RunEnd& error) {
    std::printf("error %d\n", static_cast<int>(error.code()));
  }
  log.close();
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) status = 1;
  std::printf("peak_rss_kb %ld\n", usage.ru_maxrss);
  return status;
}
