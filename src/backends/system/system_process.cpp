/*
 * Gives the program its date, standard input, short pauses and error output straight from system
 * calls. The constructor must run before other files are opened, since it fills the numbers of
 * closed standard streams; the calls interrupted by a signal are retried.
 */
#include "backends/system/system_process.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "backends/system/standard_streams.h"

namespace tankora {
namespace {

constexpr long kPauseNanoseconds = 50'000'000;

// Notes what the stream is and, when it is closed, puts /dev/null under its number.
StreamKind noted_and_held(int fd) {
  const StreamKind kind = stream_kind(fd);
  if (kind == StreamKind::kClosed) {
    const int null = ::open("/dev/null", O_RDWR | O_NOCTTY);
    // open takes the lowest free number, which may be fd itself; then the descriptor is already in
    // place and must stay open.
    if (null >= 0 && null != fd) {
      ::dup2(null, fd);
      ::close(null);
    }
  }
  return kind;
}

}  // namespace

SystemProcess::SystemProcess()
    : stdin_(noted_and_held(STDIN_FILENO)), stdout_(noted_and_held(STDOUT_FILENO)) {
  noted_and_held(STDERR_FILENO);
}

CalendarDate SystemProcess::today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // A failed conversion gives a default CalendarDate.
  if (::localtime_r(&now, &local) == nullptr) return CalendarDate{};
  return CalendarDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::optional<std::uint8_t> SystemProcess::read_stdin_byte() {
  for (;;) {
    std::uint8_t byte = 0;
    const ssize_t n = ::read(STDIN_FILENO, &byte, 1);
    if (n == 1) return byte;
    if (n < 0 && errno == EINTR) continue;
    // End of input and a read error look the same to the caller.
    return std::nullopt;
  }
}

void SystemProcess::pause_briefly() {
  timespec rest{0, kPauseNanoseconds};
  // An interrupted sleep leaves the time still to go in rest, so the retry does not start over.
  while (::nanosleep(&rest, &rest) != 0 && errno == EINTR) {
  }
}

void SystemProcess::write_stderr(std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // nowhere left to report to
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace tankora
