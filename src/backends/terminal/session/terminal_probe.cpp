#include "backends/terminal/session/terminal_probe.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

#include "backends/terminal/session/tty_modes.h"

namespace tankora {

// A literal, not a string put together at start-up: nothing is allocated before main(), where
// a shortage of memory could not be reported. The test checks that it holds the pixel size and
// sixel limit queries asked again after a resize.
const std::string_view kPictureQueries =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"
    "\x1b_Ga=t,q=1,i=32,s=1,v=1,t=d,f=24;AAAA\x1b\\"
    "\x1b_Ga=f,r=1,i=32,x=0,y=0,s=1,v=1,t=d,f=24;AAAA\x1b\\"
    "\x1b_Ga=d,d=I,q=2,i=32\x1b\\"
    "\x1b[14t\x1b[16t"
    "\x1b[?2;1S\x1b[?2;4S\x1b[?2;1;0S\x1b[?2;4;0S"
    "\x1b[1;1H\u2500\u2588\u259a\x1b[6n"
    "\x1b[c";
const std::string_view kCellQueries = "\x1b[1;1H\u2500\u2588\u259a\x1b[6n\x1b[c";

namespace {

// The queries without the symbols and their cursor position report.
std::string_view without_symbols(std::string_view queries) {
  return queries.substr(0, queries.find("\x1b[1;1H"));
}

}  // namespace

ProbeResult probe_terminal(int fd, bool pictures, std::chrono::milliseconds budget,
                           bool symbols) {
  using Clock = std::chrono::steady_clock;
  ProbeResult result;
  const std::string_view queries = pictures ? kPictureQueries : kCellQueries;
  if (symbols) {
    write_fully(fd, queries);
  } else {
    write_fully(fd, std::string(without_symbols(queries)) + "\x1b[c");
  }
  const Clock::time_point deadline = Clock::now() + budget;
  std::string bytes;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    pollfd in{fd, POLLIN, 0};
    const int ready = ::poll(&in, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || !(in.revents & POLLIN)) break;
    char buffer[512];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
    // The fence has come when the answers read so far include it; an answer cut short at the end
    // of a read waits for the rest.
    TerminalReplies seen;
    take_replies(bytes, seen);
    if (seen.device_attributes) break;
  }
  result.keys = take_replies(bytes, result.replies);
  return result;
}

}  // namespace tankora
