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

// How a stand-in server treats the one client it accepts.
enum class Server { kAnswers, kSilent, kHangsUp, kNeverAccepts };

// A listening socket served by a thread: it takes one connection, reads the request, and
// answers, says nothing or closes. The request's bytes are kept for the test to look at.
class StandIn {
 public:
  StandIn(int listener, Server how, std::size_t request_size)
      : listener_(listener), how_(how), request_size_(request_size) {
    if (how_ != Server::kNeverAccepts) thread_ = std::thread([this] { serve(); });
  }
  ~StandIn() {
    ::shutdown(listener_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    ::close(listener_);
  }
  StandIn(const StandIn&) = delete;
  StandIn& operator=(const StandIn&) = delete;
  const std::vector<std::uint8_t>& request() const { return request_; }

 private:
  void serve() {
    const int client = ::accept(listener_, nullptr, nullptr);
    if (client < 0) return;
    std::array<std::uint8_t, 64> bytes{};
    while (request_.size() < request_size_) {
      const ssize_t n = ::read(client, bytes.data(), bytes.size());
      if (n <= 0) break;
      request_.insert(request_.end(), bytes.begin(), bytes.begin() + n);
    }
    if (how_ == Server::kAnswers) {
      const std::uint8_t reply[8] = {1, 0, 11, 0, 0, 0, 0, 0};
      [[maybe_unused]] const ssize_t n = ::write(client, reply, sizeof reply);
    } else if (how_ == Server::kSilent) {
      // Holds the connection open until the client gives up.
      char rest;
      while (::read(client, &rest, 1) > 0) {
      }
    }
    ::close(client);
  }

  int listener_;
  Server how_;
  std::size_t request_size_;
  std::thread thread_;
  std::vector<std::uint8_t> request_;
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
    bool answers;
    const char* why;
  } rows[] = {
      {Server::kAnswers, true, ""},
      {Server::kSilent, false, "no answer"},
      {Server::kHangsUp, false, "closed without an answer"},
      {Server::kNeverAccepts, false, "no answer"},  // a stopped server: the kernel queues
  };
  for (const auto& row : rows) {
    const int number = free_display_number();
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    SCOPED_TRACE(path);
    const int listener = listen_local(path, true);
    ASSERT_GE(listener, 0);
    StandIn server(listener, row.how, 12);
    const DesktopAnswer answer = probe_x11(":" + std::to_string(number) + ".0", milliseconds(300));
    EXPECT_EQ(answer.answers, row.answers);
    EXPECT_EQ(answer.why_not, row.answers ? "" : path + ": " + row.why);
    if (row.how == Server::kAnswers) {
      // The connection set-up: little-endian, protocol 11.0, no authorisation.
      EXPECT_EQ(server.request(),
                (std::vector<std::uint8_t>{'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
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
    StandIn server(fd, Server::kAnswers, 12);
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
  {
    const int listener = listen_local(runtime + "/wayland-7", false);
    ASSERT_GE(listener, 0);
    StandIn server(listener, Server::kAnswers, 12);
    EXPECT_TRUE(probe_wayland("wayland-7", runtime.c_str(), milliseconds(300)).answers);
    // wl_display.sync: object 1, opcode 0, 12 bytes, new callback object 2.
    std::uint32_t words[3] = {};
    ASSERT_EQ(server.request().size(), sizeof words);
    std::memcpy(words, server.request().data(), sizeof words);
    EXPECT_EQ(words[0], 1u);
    EXPECT_EQ(words[1], 12u << 16);
    EXPECT_EQ(words[2], 2u);
  }
  {
    const int listener = listen_local(runtime + "/wayland-8", false);
    ASSERT_GE(listener, 0);
    StandIn server(listener, Server::kSilent, 12);
    const std::string absolute = runtime + "/wayland-8";
    EXPECT_EQ(probe_wayland(absolute, nullptr, milliseconds(300)).why_not,
              absolute + ": no answer");
  }
  // The socket file of a compositor that went away still stands.
  EXPECT_EQ(probe_wayland("wayland-7", runtime.c_str(), milliseconds(300)).why_not,
            runtime + "/wayland-7: Connection refused");
  EXPECT_EQ(probe_wayland("wayland-9", runtime.c_str(), milliseconds(300)).why_not,
            runtime + "/wayland-9: No such file or directory");
  EXPECT_EQ(probe_wayland("wayland-0", nullptr, milliseconds(300)).why_not,
            "XDG_RUNTIME_DIR is not set");
}

}  // namespace
}  // namespace tankora

#endif  // TANKORA_HAVE_WINDOW
