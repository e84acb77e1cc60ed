// Whether a named desktop answers: the DISPLAY forms, and the probes against small stand-in
// servers on local sockets that answer, stay silent, hang up or are not there.

#include <gtest/gtest.h>

#ifdef TANKORA_HAVE_WINDOW

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "backends/window/desktop_probe.h"
#include "support/temp_dir.h"

namespace tankora {
namespace {

using std::chrono::milliseconds;

TEST(DesktopProbe, ParsesDisplayNames) {
  struct Row {
    const char* display;
    std::optional<X11Address> expected;
  };
  const Row rows[] = {
      {":0", X11Address{true, "", 0}},
      {":99.1", X11Address{true, "", 99}},
      {"unix:3", X11Address{true, "", 3}},
      {"unix/:4", X11Address{true, "", 4}},
      {"localhost:10.0", X11Address{false, "localhost", 10}},  // an SSH login's forwarding
      {"tcp/example.org:2", X11Address{false, "example.org", 2}},
      {"tcp/:5", X11Address{false, "localhost", 5}},
      {"::1:0", X11Address{false, "::1", 0}},
      {"0", std::nullopt},
      {":", std::nullopt},
      {":x", std::nullopt},
      {":1x", std::nullopt},
      {":-1", std::nullopt},
      {":59536", std::nullopt},  // past the last TCP port
      {"host::0", std::nullopt},  // DECnet
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.display);
    EXPECT_EQ(parse_x11_display(row.display), row.expected);
  }
}

TEST(DesktopProbe, WaylandSocketPath) {
  EXPECT_EQ(wayland_socket_path("wayland-0", "/run/user/1000"), "/run/user/1000/wayland-0");
  EXPECT_EQ(wayland_socket_path("wayland-0", "/run/user/1000/"), "/run/user/1000/wayland-0");
  EXPECT_EQ(wayland_socket_path("/tmp/w", nullptr), "/tmp/w");
  EXPECT_EQ(wayland_socket_path("wayland-0", nullptr), std::nullopt);
  EXPECT_EQ(wayland_socket_path("wayland-0", ""), std::nullopt);
}

// How a stand-in server treats the one client it accepts, after reading its request: it sends
// its answer at once, or one byte every 50 ms, or sends the answer's first byte and then nothing,
// or sends garbage without end; or it says nothing, hangs up, or never accepts.
enum class Server { kAnswers, kTrickles, kOneByteThenStalls, kFloods, kSilent, kHangsUp, kNeverAccepts };

using Bytes = std::vector<std::uint8_t>;

// One after the other (by appending byte by byte: GCC 12 warns falsely of bounds on a vector
// insert of small constant vectors).
Bytes joined(const Bytes& first, const Bytes& second) {
  Bytes out = first;
  for (const std::uint8_t b : second) out.push_back(b);
  return out;
}

// An X server's accepted set-up: the head, the fixed part, a vendor name, one pixmap format and
// one screen (its depths left out: the probe reads no further).
Bytes x11_accepted() {
  Bytes rest(32 + 4 + 8 + 40, 0);
  rest[16] = 4;  // vendor name length
  rest[20] = 1;  // screens
  rest[21] = 1;  // pixmap formats
  std::memcpy(rest.data() + 32, "Test", 4);
  return joined({1, 0, 11, 0, 0, 0, static_cast<std::uint8_t>(rest.size() / 4), 0}, rest);
}

// Refused for want of authorisation, with its reason.
Bytes x11_failed(std::uint8_t reason_length, std::uint16_t units, std::size_t sent_rest) {
  return joined({0, reason_length, 11, 0, 0, 0, static_cast<std::uint8_t>(units & 0xff),
                 static_cast<std::uint8_t>(units >> 8)},
                Bytes(sent_rest, 'x'));
}

Bytes words(std::initializer_list<std::uint32_t> values) {
  Bytes out(values.size() * 4);
  std::memcpy(out.data(), std::data(values), out.size());
  return out;
}

// The compositor's answers to wl_display.sync: the callback's done (object 2, event 0, with the
// callback data), and wl_display.delete_id of the callback.
Bytes wayland_done() { return words({2, (12u << 16) | 0u, 77}); }
Bytes wayland_delete_id() { return words({1, (12u << 16) | 1u, 2}); }

// A listening socket served by a thread: it takes one connection, reads the request, and
// treats it as `how` says. The request's bytes are kept for the test to look at.
class StandIn {
 public:
  StandIn(int listener, Server how, std::size_t request_size, Bytes answer = {})
      : listener_(listener), how_(how), request_size_(request_size), answer_(std::move(answer)) {
    if (how_ != Server::kNeverAccepts) thread_ = std::thread([this] { serve(); });
  }
  ~StandIn() {
    ::shutdown(listener_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    ::close(listener_);
  }
  StandIn(const StandIn&) = delete;
  StandIn& operator=(const StandIn&) = delete;
  const Bytes& request() const { return request_; }

 private:
  static bool send_all(int client, const std::uint8_t* bytes, std::size_t size) {
    return ::send(client, bytes, size, MSG_NOSIGNAL) == static_cast<ssize_t>(size);
  }
  // Keeps the connection open until the client gives up.
  static void hold(int client) {
    char rest;
    while (::read(client, &rest, 1) > 0) {
    }
  }

  void serve() {
    const int client = ::accept(listener_, nullptr, nullptr);
    if (client < 0) return;
    std::array<std::uint8_t, 64> bytes{};
    while (request_.size() < request_size_) {
      const ssize_t n = ::read(client, bytes.data(), bytes.size());
      if (n <= 0) break;
      request_.insert(request_.end(), bytes.begin(), bytes.begin() + n);
    }
    switch (how_) {
      case Server::kAnswers:
        send_all(client, answer_.data(), answer_.size());
        hold(client);
        break;
      case Server::kTrickles:
        for (const std::uint8_t byte : answer_) {
          if (!send_all(client, &byte, 1)) break;
          std::this_thread::sleep_for(milliseconds(50));
        }
        hold(client);
        break;
      case Server::kOneByteThenStalls:
        send_all(client, answer_.data(), 1);
        hold(client);
        break;
      case Server::kFloods: {
        Bytes garbage(4096);
        for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<std::uint8_t>(i * 37 + 11);
        while (send_all(client, garbage.data(), garbage.size())) {
        }
        break;
      }
      case Server::kSilent: hold(client); break;
      case Server::kHangsUp:
      case Server::kNeverAccepts: break;
    }
    ::close(client);
  }

  int listener_;
  Server how_;
  std::size_t request_size_;
  Bytes answer_;
  std::thread thread_;
  Bytes request_;
};

int listen_local(const std::string& path, bool abstract) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::size_t offset = abstract ? 1 : 0;
  std::memcpy(address.sun_path + offset, path.data(), path.size());
  const auto length =
      static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
      ::listen(fd, 4) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// A display number no X server of this machine uses: its name in the abstract namespace is
// free (a stand-in takes it there, which leaves no file behind).
int free_display_number() {
  for (int number = 4000 + (::getpid() % 1000);; ++number) {
    const int fd = listen_local("/tmp/.X11-unix/X" + std::to_string(number), true);
    if (fd >= 0) {
      ::close(fd);
      if (::access(("/tmp/.X11-unix/X" + std::to_string(number)).c_str(), F_OK) != 0) {
        return number;
      }
    }
  }
}

TEST(DesktopProbe, LocalXServerAnswersOrNot) {
  const struct {
    Server how;
    Bytes answer;
    bool answers;
    const char* why;
  } rows[] = {
      {Server::kAnswers, x11_accepted(), true, ""},
      {Server::kAnswers, x11_failed(5, 2, 8), true, ""},  // refused, but a server runs
      {Server::kAnswers, {2, 0, 0, 0, 0, 0, 0, 0}, true, ""},  // asks to authenticate
      {Server::kAnswers, x11_failed(255, 65535, 0), false, "no complete answer"},  // huge reason
      {Server::kAnswers, x11_failed(40, 2, 8), false, "not an X server's answer"},
      {Server::kAnswers, {1, 0, 11, 0, 0, 0, 0, 0}, false, "not an X server's answer"},
      {Server::kAnswers, {1, 0, 11, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                          0xff, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       false, "not an X server's answer"},  // a vendor name longer than the whole
      {Server::kAnswers, {'H', 'T', 'T', 'P', '/', '1', '.', '1', ' ', '4', '0', '0'}, false,
       "not an X server's answer"},
      {Server::kTrickles, x11_accepted(), false, "no complete answer"},
      {Server::kOneByteThenStalls, x11_accepted(), false, "no complete answer"},
      {Server::kFloods, {}, false, "not an X server's answer"},
      {Server::kSilent, {}, false, "no answer"},
      {Server::kHangsUp, {}, false, "closed without an answer"},
      {Server::kNeverAccepts, {}, false, "no answer"},  // a stopped server: the kernel queues
  };
  for (const auto& row : rows) {
    const int number = free_display_number();
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    SCOPED_TRACE(path + " " + std::to_string(&row - rows));
    const int listener = listen_local(path, true);
    ASSERT_GE(listener, 0);
    StandIn server(listener, row.how, 12, row.answer);
    const DesktopAnswer answer = probe_x11(":" + std::to_string(number) + ".0", milliseconds(300));
    EXPECT_EQ(answer.answers, row.answers);
    EXPECT_EQ(answer.why_not, row.answers ? "" : path + ": " + row.why);
    if (row.how == Server::kAnswers) {
      // The connection set-up: little-endian, protocol 11.0, no authorisation.
      EXPECT_EQ(server.request(), (Bytes{'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    }
  }
}

TEST(DesktopProbe, NoXServerAtAll) {
  const int number = free_display_number();
  const DesktopAnswer answer = probe_x11(":" + std::to_string(number), milliseconds(300));
  EXPECT_FALSE(answer.answers);
  EXPECT_EQ(answer.why_not,
            "/tmp/.X11-unix/X" + std::to_string(number) + ": No such file or directory");
  EXPECT_EQ(probe_x11("nonsense", milliseconds(300)).why_not, "not a display name");
}

TEST(DesktopProbe, XServerOverTcp) {
  // A port the kernel picks on the loopback address, named as a display number above 6000.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(fd, 4), 0);
  socklen_t size = sizeof address;
  ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size), 0);
  const int port = ntohs(address.sin_port);
  ASSERT_GE(port, 6000);
  const std::string display = "127.0.0.1:" + std::to_string(port - 6000);
  {
    StandIn server(fd, Server::kAnswers, 12, x11_accepted());
    EXPECT_TRUE(probe_x11(display, milliseconds(1000)).answers);
  }
  // The port is closed now: refused at once.
  const DesktopAnswer refused = probe_x11(display, milliseconds(1000));
  EXPECT_FALSE(refused.answers);
  EXPECT_EQ(refused.why_not, "127.0.0.1:" + std::to_string(port) + ": Connection refused");
}

TEST(DesktopProbe, WaylandCompositorAnswersOrNot) {
  testing::TempWorkingDir dir;
  const std::string runtime = dir.path().string();
  const Bytes delete_then_done = joined(wayland_delete_id(), wayland_done());
  const struct {
    Server how;
    Bytes answer;
    bool answers;
    const char* why;
  } rows[] = {
      {Server::kAnswers, wayland_done(), true, ""},
      {Server::kAnswers, delete_then_done, true, ""},
      {Server::kAnswers, words({1, (24u << 16) | 0u, 1, 0, 4, 0}), false,
       "the compositor reported an error"},
      {Server::kAnswers, words({2, (12u << 16) | 3u, 0}), false, "not a Wayland compositor's answer"},
      {Server::kAnswers, words({2, (6u << 16) | 0u}), false, "not a Wayland compositor's answer"},
      {Server::kAnswers, words({9, (60000u << 16) | 0u}), false, "not a Wayland compositor's answer"},
      {Server::kAnswers, words({2, (12u << 16) | 0u}), false, "no complete answer"},
      {Server::kTrickles, wayland_done(), false, "no complete answer"},
      {Server::kOneByteThenStalls, wayland_done(), false, "no complete answer"},
      {Server::kFloods, {}, false, "not a Wayland compositor's answer"},
      {Server::kSilent, {}, false, "no answer"},
      {Server::kHangsUp, {}, false, "closed without an answer"},
  };
  for (const auto& row : rows) {
    const std::string name = "wayland-" + std::to_string(&row - rows);
    SCOPED_TRACE(name);
    const int listener = listen_local(runtime + "/" + name, false);
    ASSERT_GE(listener, 0);
    StandIn server(listener, row.how, 12, row.answer);
    const DesktopAnswer answer = probe_wayland(name, runtime.c_str(), milliseconds(300));
    EXPECT_EQ(answer.answers, row.answers);
    EXPECT_EQ(answer.why_not, row.answers ? "" : runtime + "/" + name + ": " + row.why);
    if (row.how == Server::kAnswers && row.answers) {
      // wl_display.sync: object 1, opcode 0, 12 bytes, new callback object 2.
      EXPECT_EQ(server.request(), words({1, 12u << 16, 2}));
    }
  }
  // An absolute WAYLAND_DISPLAY needs no runtime directory.
  {
    const std::string absolute = runtime + "/absolute";
    const int listener = listen_local(absolute, false);
    ASSERT_GE(listener, 0);
    StandIn server(listener, Server::kAnswers, 12, wayland_done());
    EXPECT_TRUE(probe_wayland(absolute, nullptr, milliseconds(300)).answers);
  }
  // The socket file of a compositor that went away still stands.
  EXPECT_EQ(probe_wayland("wayland-0", runtime.c_str(), milliseconds(300)).why_not,
            runtime + "/wayland-0: Connection refused");
  EXPECT_EQ(probe_wayland("wayland-99", runtime.c_str(), milliseconds(300)).why_not,
            runtime + "/wayland-99: No such file or directory");
  EXPECT_EQ(probe_wayland("wayland-0", nullptr, milliseconds(300)).why_not,
            "XDG_RUNTIME_DIR is not set");
}

}  // namespace
}  // namespace tankora

#endif  // TANKORA_HAVE_WINDOW
