#include "backends/terminal/session/tty_modes.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <time.h>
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

namespace {

long long now_ms() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

}  // namespace

bool write_within(int fd, std::string_view bytes, int patience_ms) {
  const long long deadline = now_ms() + patience_ms;
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) return false;
  if (!(flags & O_NONBLOCK)) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) break;
    const long long left = deadline - now_ms();
    if (left <= 0) break;
    pollfd out{fd, POLLOUT, 0};
    if (::poll(&out, 1, static_cast<int>(left)) < 0 && errno != EINTR) break;
  }
  if (!(flags & O_NONBLOCK)) ::fcntl(fd, F_SETFL, flags);
  return bytes.empty();
}

std::optional<TtyModes> TtyModes::capture(int fd, std::string_view enter_bytes,
                                          std::string_view leave_bytes) {
  termios saved{};
  if (::tcgetattr(fd, &saved) != 0) return std::nullopt;
  return TtyModes(fd, saved, enter_bytes, leave_bytes);
}

TtyModes::TtyModes(int fd, const termios& saved, std::string_view enter_bytes,
                   std::string_view leave_bytes)
    : fd_(fd),
      saved_(saved),
      raw_(saved),
      enter_bytes_(enter_bytes),
      leave_bytes_(leave_bytes),
      cancel_and_leave_bytes_("\x18" + std::string(leave_bytes)) {
  raw_.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  raw_.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
  raw_.c_cc[VMIN] = 1;
  raw_.c_cc[VTIME] = 0;
}

bool TtyModes::enter() const {
  // TCSANOW, not TCSAFLUSH: keys typed while the program starts stay queued; and not TCSADRAIN,
  // which waits for a terminal that may have stopped reading (the output settings stay as
  // they were, so nothing queued changes its meaning).
  if (::tcsetattr(fd_, TCSANOW, &raw_) != 0) return false;
  write_within(fd_, enter_bytes_, kLeavePatienceMs);
  return true;
}

bool TtyModes::leave(int patience_ms) const {
  bool given = write_within(fd_, leave_bytes_, 0);
  if (!given) {
    // No room: the terminal is not reading, or reads slowly. The frames queued for it would
    // only be wiped by the leave bytes; they go, so that the leave bytes are what it reads next.
    ::tcflush(fd_, TCOFLUSH);
    given = write_within(fd_, cancel_and_leave_bytes_, patience_ms);
  }
  // TCSANOW: waiting for the output to drain could be for ever. The output settings are the
  // same in both modes, so the bytes still queued go out as they were meant.
  ::tcsetattr(fd_, TCSANOW, &saved_);
  return given;
}

}  // namespace tankora
