#include "backends/terminal/session/tty_modes.h"

#include <cerrno>
#include <unistd.h>

namespace tankora {

void write_fully(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return;
    }
  }
}

std::optional<TtyModes> TtyModes::capture(int fd, std::string_view enter_bytes,
                                          std::string_view leave_bytes) {
  termios saved{};
  if (::tcgetattr(fd, &saved) != 0) return std::nullopt;
  return TtyModes(fd, saved, enter_bytes, leave_bytes);
}

TtyModes::TtyModes(int fd, const termios& saved, std::string_view enter_bytes,
                   std::string_view leave_bytes)
    : fd_(fd), saved_(saved), raw_(saved), enter_bytes_(enter_bytes), leave_bytes_(leave_bytes) {
  raw_.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  raw_.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
  raw_.c_cc[VMIN] = 1;
  raw_.c_cc[VTIME] = 0;
}

bool TtyModes::enter() const {
  // TCSADRAIN, not TCSAFLUSH: keys typed while the program starts stay queued.
  if (::tcsetattr(fd_, TCSADRAIN, &raw_) != 0) return false;
  write_fully(fd_, enter_bytes_);
  return true;
}

void TtyModes::leave() const {
  write_fully(fd_, leave_bytes_);
  ::tcsetattr(fd_, TCSADRAIN, &saved_);
}

}  // namespace tankora
