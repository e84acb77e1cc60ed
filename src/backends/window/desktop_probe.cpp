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
#include <vector>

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

// Sends the whole request.
std::optional<DesktopAnswer> send_request(int fd, const void* request, std::size_t size,
                                          Clock::time_point deadline, const std::string& where) {
  const auto* bytes = static_cast<const std::uint8_t*>(request);
  while (size > 0) {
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
  return std::nullopt;
}

// Reads exactly `size` bytes of the answer by the deadline. `so_far` counts the answer's bytes
// read before, for the words of a failure: an answer that never began is "no answer", one that
// stopped is "no complete answer".
std::optional<DesktopAnswer> receive(int fd, void* into, std::size_t size, std::size_t so_far,
                                     Clock::time_point deadline, const std::string& where) {
  auto* bytes = static_cast<std::uint8_t*>(into);
  std::size_t got = 0;
  while (got < size) {
    pollfd in{fd, POLLIN, 0};
    const int ready = ::poll(&in, 1, milliseconds_until(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      return no(where + (so_far + got == 0 ? ": no answer" : ": no complete answer"));
    }
    const ssize_t n = ::recv(fd, bytes + got, size - got, 0);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n == 0) {
      return no(where + (so_far + got == 0 ? ": closed without an answer"
                                           : ": closed in the middle of its answer"));
    }
    return no(where + ": " + os_words(errno));
  }
  return std::nullopt;
}

std::uint16_t little16(const std::uint8_t* at) {
  return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

// The X server's answer to the connection set-up, whole: an 8-byte head (status, reason
// length, protocol version, length of the rest in 4-byte units) and the rest. Success, Failed
// (no authorisation given) and Authenticate all show a server that runs; anything else, a head
// whose lengths do not fit together, or an answer that is not complete by the deadline, shows
// none.
DesktopAnswer read_x11_set_up_reply(int fd, Clock::time_point deadline, const std::string& where) {
  std::uint8_t head[8];
  if (auto failed = receive(fd, head, sizeof head, 0, deadline, where)) return *failed;
  const std::string garbled = where + ": not an X server's answer";
  const std::uint8_t status = head[0];
  const std::size_t rest_size = std::size_t{little16(head + 6)} * 4;
  const std::uint16_t major = little16(head + 2);
  enum : std::uint8_t { kFailed = 0, kSuccess = 1, kAuthenticate = 2 };
  // The fixed part of an accepted set-up after the head.
  constexpr std::size_t kAcceptedFixed = 32;
  if (status > kAuthenticate) return no(garbled);
  if (status != kAuthenticate && major != 11) return no(garbled);
  if (status == kFailed && rest_size < head[1]) return no(garbled);
  if (status == kSuccess && rest_size < kAcceptedFixed) return no(garbled);
  std::vector<std::uint8_t> rest(rest_size);
  if (auto failed = receive(fd, rest.data(), rest.size(), sizeof head, deadline, where)) {
    return *failed;
  }
  if (status == kSuccess) {
    // Vendor name, pixmap formats and screens must fit in what the lengths announce.
    const std::size_t vendor = little16(rest.data() + 16);
    const std::size_t screens = rest[20];
    const std::size_t formats = rest[21];
    const std::size_t needed = kAcceptedFixed + (vendor + 3) / 4 * 4 + formats * 8 + screens * 40;
    if (screens == 0 || needed > rest_size) return no(garbled);
  }
  return DesktopAnswer{true, {}};
}

// wl_display.sync's answer: events until wl_callback.done on the new callback object (object 2,
// event 0). Besides it only wl_display.delete_id may come; an error event, a message of a size
// the protocol cannot have, or anything else shows no compositor.
DesktopAnswer read_wayland_round_trip(int fd, Clock::time_point deadline, const std::string& where) {
  constexpr std::uint32_t kDisplay = 1;
  constexpr std::uint32_t kCallback = 2;
  constexpr std::uint32_t kDone = 0;
  constexpr std::uint32_t kDeleteId = 1;
  // Messages are at most 4096 bytes; a compositor sends a few before the done.
  constexpr std::size_t kLongestMessage = 4096;
  constexpr int kMostEvents = 8;
  std::size_t so_far = 0;
  for (int event = 0; event < kMostEvents; ++event) {
    std::uint32_t head[2];
    if (auto failed = receive(fd, head, sizeof head, so_far, deadline, where)) return *failed;
    so_far += sizeof head;
    const std::uint32_t object = head[0];
    const std::uint32_t size = head[1] >> 16;
    const std::uint32_t opcode = head[1] & 0xffff;
    if (size < sizeof head || size > kLongestMessage || size % 4 != 0) {
      return no(where + ": not a Wayland compositor's answer");
    }
    std::vector<std::uint8_t> body(size - sizeof head);
    if (auto failed = receive(fd, body.data(), body.size(), so_far, deadline, where)) {
      return *failed;
    }
    so_far += body.size();
    if (object == kCallback && opcode == kDone && size == 12) return DesktopAnswer{true, {}};
    if (object == kDisplay && opcode == kDeleteId && size == 12) continue;
    if (object == kDisplay && opcode == 0) return no(where + ": the compositor reported an error");
    return no(where + ": not a Wayland compositor's answer");
  }
  return no(where + ": not a Wayland compositor's answer");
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
    if (auto failed = send_request(socket.fd(), kX11SetUp, sizeof kX11SetUp, deadline, path)) {
      return *failed;
    }
    return read_x11_set_up_reply(socket.fd(), deadline, path);
  }
  const int port = 6000 + address->number;
  const std::string where = address->host + ":" + std::to_string(port);
  const std::shared_ptr<Lookup> lookup = look_up(address->host, port, deadline);
  if (!lookup) return no(address->host + ": no answer from the name lookup");
  if (lookup->status != 0) return no(address->host + ": " + ::gai_strerror(lookup->status));
  DesktopAnswer last = no(where + ": no address");
  for (const addrinfo* each = lookup->result; each != nullptr; each = each->ai_next) {
    int error = 0;
    const int fd = connect_tcp(*each, deadline, error);
    if (fd < 0) {
      last = no(where + ": " + os_words(error));
      continue;
    }
    const Socket socket(fd);
    if (auto failed = send_request(socket.fd(), kX11SetUp, sizeof kX11SetUp, deadline, where)) {
      return *failed;
    }
    return read_x11_set_up_reply(socket.fd(), deadline, where);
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
  if (auto failed = send_request(socket.fd(), sync, sizeof sync, deadline, *path)) return *failed;
  return read_wayland_round_trip(socket.fd(), deadline, *path);
}

}  // namespace tankora
