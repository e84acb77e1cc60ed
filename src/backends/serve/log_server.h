#pragma once

#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "backends/serve/serve_address.h"

struct MHD_Daemon;

namespace tankora {

class ServedSite;

// The HTTP side of `tankora --serve`, over libmicrohttpd in one thread: the program's own
// loop waits for the library's sockets, then checks the deadlines the library does not keep.
// Bounds on everything a client can hold:
// - at most kMostConnections connections, kMostPerClient of them from one address (more are
//   told "503" and closed as they come, and the others keep being served);
// - the head of a request, with its URL, within kConnectionMemory bytes (the library refuses
//   a larger one), and a body only for the append, within its own bound (ServedSite);
// - a request's head and body within kRequestDeadline of the connection's start or of the
//   answer before, however slowly they trickle in: then "408 Request Timeout" and the
//   connection is closed; a client that stops reading its answer for kIdleTimeoutSeconds is
//   let go by the library (longer than the deadline, which thus has its say first), and one
//   that still reads it after kAnswerDeadline is cut off.
class LogServer {
 public:
  static constexpr unsigned kMostConnections = 64;
  static constexpr unsigned kMostPerClient = 16;
  static constexpr std::size_t kConnectionMemory = 16 * 1024;
  static constexpr std::chrono::seconds kRequestDeadline{10};
  static constexpr unsigned kIdleTimeoutSeconds = 30;
  // Far beyond a large log's time on a slow network.
  static constexpr std::chrono::seconds kAnswerDeadline{120};
  static_assert(std::chrono::seconds(kIdleTimeoutSeconds) > kRequestDeadline);

  // Listens on the address (port 0: a free port the system picks); nothing, with the reason
  // in problem, when it cannot.
  static std::unique_ptr<LogServer> listen(const ServeAddress& address, std::string& problem);
  ~LogServer();
  LogServer(const LogServer&) = delete;
  LogServer& operator=(const LogServer&) = delete;

  // The port listened on.
  std::uint16_t port() const { return port_; }

  // Answers requests as the site decides, until stop is set (by a signal handler).
  void serve(const ServedSite& site, const volatile std::sig_atomic_t& stop);

  struct Connections;

 private:
  LogServer() = default;
  // Takes every connection waiting on the listening socket: beyond the bounds it is told
  // "503 Service Unavailable" and closed, otherwise handed to the library.
  void accept_waiting();

  int listener_ = -1;
  int poller_ = -1;  // the library's epoll handle, ready when it has work
  MHD_Daemon* daemon_ = nullptr;
  std::uint16_t port_ = 0;
  std::unique_ptr<Connections> connections_;
};

}  // namespace tankora
