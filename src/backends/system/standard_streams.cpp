#include "backends/system/standard_streams.h"

#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace tankora {

StreamKind stream_kind(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return StreamKind::kClosed;
  if (S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode)) return StreamKind::kFileOrPipe;
  // tcgetsid answers only for the calling process's controlling terminal, however it was opened
  // (/dev/tty, /dev/pts/N): any other terminal is another device.
  if (::isatty(fd) && ::tcgetsid(fd) != -1) return StreamKind::kTheTerminal;
  return StreamKind::kOther;
}

bool counts_as_redirected(StreamKind kind, RedirectionRule rule) {
  switch (rule) {
    case RedirectionRule::kNotTheTerminal: return kind != StreamKind::kTheTerminal;
    case RedirectionRule::kFileOrPipe: return kind == StreamKind::kFileOrPipe;
  }
  return false;
}

}  // namespace tankora
