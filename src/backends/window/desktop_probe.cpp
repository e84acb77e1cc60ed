/*
 * Tests whether an X11 or Wayland display server answers, by connecting to its socket, sending a
 * small request and waiting for the first byte back. An X11 name is parsed into either a local
 * socket or a host reached by name lookup and TCP; a Wayland name becomes the path of a local
 * socket. Both probes turn their patience into one deadline at the start, and later waits get only
 * the time left until it. A failure comes back as a DesktopAnswer whose text names the place and
 * the reason.
 */
#include "backends/window/desktop_probe.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace tankora {
namespace {

using Clock = std::chrono::steady_clock;

// Owns a connected descriptor and closes it on each way out of a probe. Copying is forbidden
// because two owners would close the same number twice.
class Socket {
 public:
  explicit Socket(int fd = -1) : fd_(fd) {}
  ~Socket() {
    if (fd_ >= 0) ::close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Never negative, because poll() takes a negative timeout as waiting forever. Past the deadline it
// gives 0, so poll() still checks once without waiting.
int milliseconds_until(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

std::string os_words(int error) { return std::strerror(error); }

DesktopAnswer no(std::string why) { return DesktopAnswer{false, std::move(why)}; }

// Sends the request and waits for the first byte of an answer.
DesktopAnswer ask(int fd, const void* request, std::size_t size, Clock::time_point deadline,
                  const std::string& where) {
  const auto* bytes = static_cast<const std::uint8_t*>(request);
  while (size > 0) {
    // MSG_NOSIGNAL turns a peer that has closed into an EPIPE error instead of a SIGPIPE, whose
    // default action ends the process.
    const ssize_t n = ::send(fd, bytes, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      pollfd out{fd, POLLOUT, 0};
      if (::poll(&out, 1, milliseconds_until(deadline)) <= 0) return no(where + ": no answer");
      continue;
    }
    if (n <= 0) return no(where + ": " + os_words(errno));
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  for (;;) {
    pollfd in{fd, POLLIN, 0};
    const int ready = ::poll(&in, 1, milliseconds_until(deadline));
    // The time left is computed afresh on each round, so repeated signals cannot stretch the wait.
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return no(where + ": no answer");
    // The byte's value is not looked at: an X server that refuses the set-up has answered too.
    std::uint8_t reply = 0;
    const ssize_t n = ::recv(fd, &reply, 1, 0);
    if (n == 1) return DesktopAnswer{true, {}};
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n == 0) return no(where + ": closed without an answer");
    return no(where + ": " + os_words(errno));
  }
}

// A connected stream socket to a local path; `abstract` uses Linux's abstract namespace.
int connect_local(const std::string& path, bool abstract, int& error) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // An abstract name starts with a zero byte. The address is zeroed already, so the path is just
  // copied in from index 1.
  const std::size_t offset = abstract ? 1 : 0;
  // Keeps at least one zero byte after the path; with Linux's 108-byte sun_path, a file path may
  // have 107 bytes and an abstract name 106.
  if (path.size() + offset >= sizeof address.sun_path) {
    error = ENAMETOOLONG;
    return -1;
  }
  std::memcpy(address.sun_path + offset, path.data(), path.size());
  // Non-blocking, so that ask() waits in poll() under the deadline and not in send() or recv().
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  // The exact length matters for abstract names, where trailing zeros would count as part of the
  // name. For the abstract /tmp/.X11-unix/X0 it is 2 + 1 + 17 = 20.
  const auto length =
      static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
    // Saved before close(), which may overwrite errno.
    error = errno;
    ::close(fd);
    return -1;
  }
  return fd;
}

// Host names are looked up on a thread of their own, so that a resolver that does not answer
// cannot hold the start-up beyond the deadline; a lookup still running then is left to finish
// on its own.
struct Lookup {
  std::mutex mutex;
  std::condition_variable done_signal;
  bool done = false;
  int status = 0;
  // Owned by the Lookup, so the list is freed when the last of the caller and the lookup thread
  // lets go.
  addrinfo* result = nullptr;
  ~Lookup() {
    if (result != nullptr) ::freeaddrinfo(result);
  }
};

// Null means the deadline passed; otherwise the caller must check status before using result.
std::shared_ptr<Lookup> look_up(const std::string& host, int port, Clock::time_point deadline) {
  auto lookup = std::make_shared<Lookup>();
  // Everything is captured by value, since the thread may outlive this call and its arguments.
  std::thread([lookup, host, port] {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* result = nullptr;
    const int status = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &result);
    // Locked only after getaddrinfo() returns; held during the lookup, it would keep the waiting
    // caller from leaving at the deadline.
    const std::lock_guard<std::mutex> hold(lookup->mutex);
    lookup->status = status;
    lookup->result = result;
    lookup->done = true;
    lookup->done_signal.notify_all();
  }).detach();
  std::unique_lock<std::mutex> hold(lookup->mutex);
  // The condition also covers a lookup that finished before the wait began, and wake-ups without
  // cause.
  if (!lookup->done_signal.wait_until(hold, deadline, [&] { return lookup->done; })) {
    return nullptr;
  }
  return lookup;
}

int connect_tcp(const addrinfo& address, Clock::time_point deadline, int& error) {
  const int fd = ::socket(address.ai_family, address.ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK,
                          address.ai_protocol);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  if (::connect(fd, address.ai_addr, address.ai_addrlen) == 0) return fd;
  if (errno != EINPROGRESS) {
    error = errno;
    ::close(fd);
    return -1;
  }
  // A pending connection becomes writable when it succeeds and also when it fails; SO_ERROR then
  // tells which.
  pollfd out{fd, POLLOUT, 0};
  int ready;
  do {
    ready = ::poll(&out, 1, milliseconds_until(deadline));
  } while (ready < 0 && errno == EINTR);
  // Stays as it is when poll() runs out of time, so that case is reported as a timeout; otherwise
  // getsockopt() replaces it, with 0 for success.
  int status = ETIMEDOUT;
  socklen_t size = sizeof status;
  if (ready > 0) ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &status, &size);
  if (status != 0) {
    error = status;
    ::close(fd);
    return -1;
  }
  return fd;
}

// The X11 connection set-up request with no authorisation: byte order, protocol 11.0, empty
// authorisation name and data.
constexpr std::uint8_t kX11SetUp[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};

}  // namespace

std::optional<X11Address> parse_x11_display(std::string_view display) {
  // The last colon separates the number, so a host may hold colons itself: "::1:0" gives host
  // "::1" and display 0.
  const std::size_t colon = display.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string_view host = display.substr(0, colon);
  std::string_view rest = display.substr(colon + 1);
  // DECnet's "host::0" names no display this program can reach.
  if (!host.empty() && host.back() == ':') return std::nullopt;
  X11Address address;
  std::string_view protocol;
  if (const std::size_t slash = host.find('/'); slash != std::string_view::npos) {
    protocol = host.substr(0, slash);
    host = host.substr(slash + 1);
  }
  // A screen number after the dot is dropped: ":0.1" gives display 0. Without a dot, the whole
  // rest is the number.
  const std::size_t dot = rest.find('.');
  const std::string_view number = rest.substr(0, dot);
  if (number.empty()) return std::nullopt;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(),
                                            address.number);
  // The end check refuses trailing characters, as in "1x". The upper limit keeps the TCP port in
  // range: 6000 + 59535 = 65535.
  if (error != std::errc() || end != number.data() + number.size() || address.number < 0 ||
      address.number > 59535) {
    return std::nullopt;
  }
  // ":0" and "unix:0" are local, while "tcp/:0" names a protocol without a host and so goes to
  // localhost.
  address.local = protocol == "unix" || protocol == "local" ||
                  (protocol.empty() && (host.empty() || host == "unix"));
  if (!address.local) address.host = std::string(host.empty() ? "localhost" : host);
  return address;
}

DesktopAnswer probe_x11(std::string_view display, std::chrono::milliseconds patience) {
  const Clock::time_point deadline = Clock::now() + patience;
  const std::optional<X11Address> address = parse_x11_display(display);
  if (!address) return no("not a display name");
  if (address->local) {
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(address->number);
    int error = 0;
    // Servers listen in the abstract namespace and on the file; either will do.
    int fd = connect_local(path, true, error);
    if (fd < 0) fd = connect_local(path, false, error);
    if (fd < 0) return no(path + ": " + os_words(error));
    const Socket socket(fd);
    return ask(socket.fd(), kX11SetUp, sizeof kX11SetUp, deadline, path);
  }
  const int port = 6000 + address->number;
  const std::string where = address->host + ":" + std::to_string(port);
  const std::shared_ptr<Lookup> lookup = look_up(address->host, port, deadline);
  if (!lookup) return no(address->host + ": no answer from the name lookup");
  if (lookup->status != 0) return no(address->host + ": " + ::gai_strerror(lookup->status));
  // Returned as it stands when the list is empty; otherwise it holds the latest connection
  // failure.
  DesktopAnswer last = no(where + ": no address");
  // The addresses are tried in order under the same deadline. The first that connects settles the
  // answer, even if it then stays silent.
  for (const addrinfo* each = lookup->result; each != nullptr; each = each->ai_next) {
    int error = 0;
    const int fd = connect_tcp(*each, deadline, error);
    if (fd < 0) {
      last = no(where + ": " + os_words(error));
      continue;
    }
    const Socket socket(fd);
    return ask(socket.fd(), kX11SetUp, sizeof kX11SetUp, deadline, where);
  }
  return last;
}

std::optional<std::string> wayland_socket_path(std::string_view wayland_display,
                                               const char* runtime_dir) {
  // An absolute path needs no runtime directory. A plain name is joined to it with a single slash:
  // "/run/user/1000" and "wayland-0" give "/run/user/1000/wayland-0".
  if (!wayland_display.empty() && wayland_display.front() == '/') {
    return std::string(wayland_display);
  }
  if (runtime_dir == nullptr || *runtime_dir == '\0') return std::nullopt;
  std::string path = runtime_dir;
  if (path.back() != '/') path.push_back('/');
  return path + std::string(wayland_display);
}

DesktopAnswer probe_wayland(std::string_view wayland_display, const char* runtime_dir,
                            std::chrono::milliseconds patience) {
  const Clock::time_point deadline = Clock::now() + patience;
  const std::optional<std::string> path = wayland_socket_path(wayland_display, runtime_dir);
  if (!path) return no("XDG_RUNTIME_DIR is not set");
  int error = 0;
  const int fd = connect_local(*path, false, error);
  if (fd < 0) return no(*path + ": " + os_words(error));
  const Socket socket(fd);
  // wl_display (object 1), request 0 (sync) of 12 bytes, making callback object 2; in the
  // machine's own byte order, as the wire format has it.
  const std::uint32_t sync[3] = {1, (12u << 16) | 0u, 2};
  // A server answers a sync with an event on the callback, so one that is processing requests has
  // something to send.
  return ask(socket.fd(), sync, sizeof sync, deadline, *path);
}

}  // namespace tankora
