#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

namespace tankora {

// A pseudo-terminal: the host talks to its terminal side, the test plays the terminal on the
// other side, reading what the host writes and answering or typing.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    terminal_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
    resize(80, 25);
  }
  ~PseudoTerminal() {
    hang_up();
    if (terminal_ >= 0) ::close(terminal_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // Closing the terminal's other side is the terminal going away.
  void hang_up() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }

  bool ok() const { return master_ >= 0 && terminal_ >= 0; }
  int master() const { return master_; }
  // The terminal side, for a test that keeps it (the host does not close it).
  int terminal() const { return terminal_; }
  // The terminal side, handed over to the host, which closes it.
  int take_terminal() { return std::exchange(terminal_, -1); }

  void resize(int columns, int rows, int pixel_width = 0, int pixel_height = 0) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_xpixel = static_cast<unsigned short>(pixel_width);
    size.ws_ypixel = static_cast<unsigned short>(pixel_height);
    ::ioctl(master_, TIOCSWINSZ, &size);
  }
  void type(std::string_view bytes) {
    if (::write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
  }
  // What the host has written, waiting up to `quiet_ms` for more after each read.
  std::string output(int quiet_ms = 20) {
    std::string out;
    pollfd fd{master_, POLLIN, 0};
    char buffer[65536];
    while (::poll(&fd, 1, quiet_ms) > 0 && (fd.revents & POLLIN)) {
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
  }

 private:
  int master_ = -1;
  int terminal_ = -1;
};

}  // namespace tankora
