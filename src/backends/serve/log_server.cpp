#include "backends/serve/log_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <map>
#include <poll.h>
#include <unordered_set>

#include "backends/serve/serve_libraries.h"
#include "backends/serve/served_append.h"
#include "backends/serve/served_site.h"
#include "log/errno_map.h"
#include "log/log_record.h"

namespace tankora {

using Clock = std::chrono::steady_clock;

namespace {

// One connection as the deadlines see it.
struct Tracked {
  int fd = -1;
  std::string client;  // the client's address, as the count of its connections knows it
  // Its start or the end of its last answer, until an answer is queued; then that moment.
  Clock::time_point since;
  bool answering = false;  // an answer is queued and being sent
  bool timed_out = false;  // shut down by a deadline; the library closes it next
};

// A request between its head and its answer: what was decided from the head, and the
// append's body as it comes.
struct Pending {
  Decision decision;
  std::string body;
};

}  // namespace

struct LogServer::Connections {
  const ServedSite* site = nullptr;
  std::unordered_set<Tracked*> open;
  // How many connections each client address holds now, taken on accept and given back when
  // the library lets the connection go.
  std::map<std::string, unsigned, std::less<>> per_client;
};

namespace {

// The HTTP library's table, loaded before the server listens (the loader keeps it for the
// process).
const HttpLibrary& lib() {
  std::string ignored;
  return *load_http_library(ignored);
}

constexpr std::string_view kPlainText = "text/plain; charset=utf-8";
// The header that names the error code behind a failed append or read of the log.
constexpr const char* kErrorHeader = "X-Tankora-Error";

void add_common_headers(MHD_Response* response, std::string_view type, bool page) {
  lib().MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, std::string(type).c_str());
  lib().MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
  lib().MHD_add_response_header(response, "Referrer-Policy", "no-referrer");
  // The page is asked for again each time (its service worker keeps it for offline use); the
  // log and the answers are never kept by anything between.
  lib().MHD_add_response_header(response, MHD_HTTP_HEADER_CACHE_CONTROL,
                          page ? "no-cache" : "no-store");
}

MHD_Result queue(MHD_Connection* connection, unsigned status, MHD_Response* response) {
  const MHD_Result queued = lib().MHD_queue_response(connection, status, response);
  lib().MHD_destroy_response(response);
  return queued;
}

MHD_Result answer_text(MHD_Connection* connection, unsigned status, const std::string& text,
                       std::string_view allow = {}) {
  const std::string body = text + "\n";
  MHD_Response* response = lib().MHD_create_response_from_buffer(
      body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_MUST_COPY);
  if (!response) return MHD_NO;
  add_common_headers(response, kPlainText, false);
  if (status == 401) lib().MHD_add_response_header(response, MHD_HTTP_HEADER_WWW_AUTHENTICATE, "Bearer");
  if (!allow.empty()) {
    lib().MHD_add_response_header(response, MHD_HTTP_HEADER_ALLOW, std::string(allow).c_str());
  }
  return queue(connection, status, response);
}

MHD_Result answer_page(MHD_Connection* connection, const PageFile& page) {
  // The file's bytes live as long as the site, which outlives the library's daemon.
  MHD_Response* response = lib().MHD_create_response_from_buffer(
      page.bytes.size(), const_cast<char*>(page.bytes.data()), MHD_RESPMEM_PERSISTENT);
  if (!response) return MHD_NO;
  add_common_headers(response, page.type, true);
  return queue(connection, MHD_HTTP_OK, response);
}

// A refusal that a run's error stands behind: the page's program ends with that error, as a
// native run in the served directory would.
MHD_Result answer_error(MHD_Connection* connection, ErrorCode code, const std::string& text) {
  const std::string body = text + "\n";
  MHD_Response* response = lib().MHD_create_response_from_buffer(
      body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_MUST_COPY);
  if (!response) return MHD_NO;
  add_common_headers(response, kPlainText, false);
  lib().MHD_add_response_header(response, kErrorHeader,
                                std::to_string(static_cast<int>(code)).c_str());
  return queue(connection, MHD_HTTP_INTERNAL_SERVER_ERROR, response);
}

// The log's bytes as they stand: the file is opened anew in the working directory, as every
// read pass of a run opens it, and sent from the handle up to the size it has now. A file that
// cannot be read is the error a run's read pass would meet.
MHD_Result answer_log(MHD_Connection* connection) {
  const int fd = ::open(kLogFileName, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT) {
      return answer_text(connection, MHD_HTTP_NOT_FOUND,
                         "The served directory has no mileage.dat yet.");
    }
    return answer_error(connection, error_for_errno(FileOperation::kOpenForReading, error),
                        std::string("mileage.dat cannot be read: ") + std::strerror(error));
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return answer_error(connection, ErrorCode::kPathFileAccessError,
                        "mileage.dat is not a plain file.");
  }
  MHD_Response* response =
      lib().MHD_create_response_from_fd(static_cast<std::size_t>(status.st_size), fd);
  if (!response) {
    ::close(fd);
    return MHD_NO;
  }
  add_common_headers(response, "application/octet-stream", false);
  return queue(connection, MHD_HTTP_OK, response);
}

void start_answer(Tracked& tracked) {
  tracked.answering = true;
  tracked.since = Clock::now();
}

std::string client_key(const sockaddr& address);

Tracked* tracked_of(MHD_Connection* connection) {
  const MHD_ConnectionInfo* info =
      lib().MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
  return info ? static_cast<Tracked*>(info->socket_context) : nullptr;
}

std::optional<std::string_view> header(MHD_Connection* connection, const char* name) {
  const char* value = lib().MHD_lookup_connection_value(connection, MHD_HEADER_KIND, name);
  if (!value) return std::nullopt;
  return std::string_view(value);
}

MHD_Result answer_append(MHD_Connection* connection, const std::string& body) {
  std::string problem;
  const std::optional<ServedRecord> record = read_served_record(body, problem);
  if (!record) return answer_text(connection, MHD_HTTP_BAD_REQUEST, "Not appended: " + problem + ".");
  if (const std::optional<AppendFailure> failure = append_served_record(*record)) {
    return answer_error(connection, failure->code, "Not appended: " + failure->reason);
  }
  // Appended: the answer is the log as it stands now, for the page's read passes.
  return answer_log(connection);
}

// The library calls this once the head is in, then for each piece of the body, then once more
// with none. The answer is queued at that last call, so that the connection stays open for
// the page's next file; only a refusal that leaves a body unread is answered at once, and the
// connection closed after it.
MHD_Result answer(void* context, MHD_Connection* connection, const char* url,
                  const char* method, const char* /*version*/, const char* upload_data,
                  std::size_t* upload_data_size, void** request_context) {
  auto& connections = *static_cast<LogServer::Connections*>(context);
  Tracked* tracked = tracked_of(connection);
  auto* pending = static_cast<Pending*>(*request_context);
  if (!pending) {
    RequestHead head;
    head.method = method;
    head.path = url;
    head.host = header(connection, MHD_HTTP_HEADER_HOST);
    head.authorization = header(connection, MHD_HTTP_HEADER_AUTHORIZATION);
    head.content_length = header(connection, MHD_HTTP_HEADER_CONTENT_LENGTH);
    head.transfer_encoding = header(connection, MHD_HTTP_HEADER_TRANSFER_ENCODING).has_value();
    Decision decision = connections.site->decide(head);
    const bool body_coming = head.transfer_encoding ||
                             (head.content_length && *head.content_length != "0");
    if (decision.route == Decision::Route::kRefuse && body_coming) {
      if (tracked) start_answer(*tracked);
      return answer_text(connection, decision.refusal.status, decision.refusal.reason,
                         decision.refusal.allow);
    }
    *request_context = new Pending{std::move(decision), {}};
    return MHD_YES;
  }
  if (*upload_data_size > 0) {
    // Only an append gets this far with a body, which the library holds to its Content-Length,
    // itself held small by the head's check.
    pending->body.append(upload_data, *upload_data_size);
    *upload_data_size = 0;
    return MHD_YES;
  }
  if (tracked) start_answer(*tracked);
  const Decision& decision = pending->decision;
  switch (decision.route) {
    case Decision::Route::kPage: return answer_page(connection, *decision.page);
    case Decision::Route::kLog: return answer_log(connection);
    case Decision::Route::kAppend: return answer_append(connection, pending->body);
    case Decision::Route::kRefuse: break;
  }
  return answer_text(connection, decision.refusal.status, decision.refusal.reason,
                     decision.refusal.allow);
}

void request_done(void* /*context*/, MHD_Connection* connection, void** request_context,
                  MHD_RequestTerminationCode /*why*/) {
  delete static_cast<Pending*>(*request_context);
  *request_context = nullptr;
  if (Tracked* tracked = tracked_of(connection)) {
    tracked->answering = false;
    tracked->since = Clock::now();
  }
}

void connection_changed(void* context, MHD_Connection* connection, void** socket_context,
                        MHD_ConnectionNotificationCode change) {
  auto& connections = *static_cast<LogServer::Connections*>(context);
  if (change == MHD_CONNECTION_NOTIFY_STARTED) {
    auto* tracked = new Tracked{};
    const MHD_ConnectionInfo* info =
        lib().MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
    tracked->fd = info ? info->connect_fd : -1;
    const MHD_ConnectionInfo* address =
        lib().MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    if (address && address->client_addr) tracked->client = client_key(*address->client_addr);
    tracked->since = Clock::now();
    connections.open.insert(tracked);
    *socket_context = tracked;
    return;
  }
  auto* tracked = static_cast<Tracked*>(*socket_context);
  if (!tracked) return;
  if (const auto held = connections.per_client.find(tracked->client);
      held != connections.per_client.end() && --held->second == 0) {
    connections.per_client.erase(held);
  }
  connections.open.erase(tracked);
  delete tracked;
  *socket_context = nullptr;
}

// The library hands the path over as it came; it is only ever compared with the served names,
// so "%2e%2e" stays "%2e%2e" and names nothing.
std::size_t keep_escapes(void* /*context*/, MHD_Connection* /*connection*/, char* text) {
  return std::strlen(text);
}

// A refusal written straight onto a connection the library does not hold or is not answering:
// one whole answer, then the connection shut.
void send_refusal(int fd, unsigned status, std::string_view reason) {
  const std::string body = std::string(reason) + "\n";
  const std::string answer = "HTTP/1.1 " + std::to_string(status) + " " +
                             std::string(status_phrase(status)) +
                             "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                             std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  [[maybe_unused]] const ssize_t sent =
      ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  ::shutdown(fd, SHUT_RDWR);
}

// Tells a connection whose request has not come in time so, and shuts it: the library sees it
// closed at its next look and lets it go. Called between the library's turns, in its thread.
void time_out(Tracked& tracked) {
  tracked.timed_out = true;
  if (tracked.fd >= 0) send_refusal(tracked.fd, 408, "The request did not come in time.");
}

// The bytes of a client's address, which tell its connections apart from another's.
std::string client_key(const sockaddr& address) {
  if (address.sa_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    return std::string(reinterpret_cast<const char*>(&v6.sin6_addr), sizeof v6.sin6_addr);
  }
  const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
  return std::string(reinterpret_cast<const char*>(&v4.sin_addr), sizeof v4.sin_addr);
}

}  // namespace

std::unique_ptr<LogServer> LogServer::listen(const ServeAddress& address, std::string& problem) {
  if (!load_http_library(problem)) {
    problem = "the HTTP library cannot be loaded: " + problem;
    return nullptr;
  }
  sockaddr_storage storage{};
  socklen_t length = 0;
  if (address.ipv6) {
    auto& v6 = reinterpret_cast<sockaddr_in6&>(storage);
    v6.sin6_family = AF_INET6;
    v6.sin6_port = htons(address.port);
    inet_pton(AF_INET6, address.host.c_str(), &v6.sin6_addr);
    length = sizeof v6;
  } else {
    auto& v4 = reinterpret_cast<sockaddr_in&>(storage);
    v4.sin_family = AF_INET;
    v4.sin_port = htons(address.port);
    inet_pton(AF_INET, address.host.c_str(), &v4.sin_addr);
    length = sizeof v4;
  }
  const auto cannot = [&](int error) {
    problem = "cannot listen on " + address.authority() + ": " + std::strerror(error);
    return nullptr;
  };
  // The program accepts the connections itself, so that one beyond the bounds is told why
  // before it is closed; the library gets the others.
  const int listener =
      ::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listener < 0) return cannot(errno);
  std::unique_ptr<LogServer> server(new LogServer());
  server->listener_ = listener;
  const int yes = 1;
  ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  if (::bind(listener, reinterpret_cast<sockaddr*>(&storage), length) != 0 ||
      ::listen(listener, SOMAXCONN) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&storage), &length) != 0) {
    return cannot(errno);
  }
  server->port_ = ntohs(address.ipv6 ? reinterpret_cast<sockaddr_in6&>(storage).sin6_port
                                     : reinterpret_cast<sockaddr_in&>(storage).sin_port);

  server->connections_ = std::make_unique<Connections>();
  Connections* connections = server->connections_.get();
  server->daemon_ = lib().MHD_start_daemon(
      MHD_USE_EPOLL | MHD_USE_NO_LISTEN_SOCKET, 0, nullptr, nullptr, &answer, connections,
      MHD_OPTION_CONNECTION_LIMIT, kMostConnections,
      MHD_OPTION_CONNECTION_MEMORY_LIMIT, kConnectionMemory,
      MHD_OPTION_CONNECTION_TIMEOUT, kIdleTimeoutSeconds,
      MHD_OPTION_NOTIFY_COMPLETED, &request_done, connections,
      MHD_OPTION_NOTIFY_CONNECTION, &connection_changed, connections,
      MHD_OPTION_UNESCAPE_CALLBACK, &keep_escapes, connections,
      MHD_OPTION_STRICT_FOR_CLIENT, 1,
      MHD_OPTION_END);
  if (!server->daemon_) return cannot(errno != 0 ? errno : ENOMEM);
  const MHD_DaemonInfo* poller =
      lib().MHD_get_daemon_info(server->daemon_, MHD_DAEMON_INFO_EPOLL_FD);
  if (!poller) return cannot(ENOTSUP);
  server->poller_ = poller->epoll_fd;
  return server;
}

LogServer::~LogServer() {
  if (daemon_) lib().MHD_stop_daemon(daemon_);
  if (connections_) {
    for (Tracked* tracked : connections_->open) delete tracked;
  }
  if (listener_ >= 0) ::close(listener_);
}

void LogServer::accept_waiting() {
  for (;;) {
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    const int fd = ::accept4(listener_, reinterpret_cast<sockaddr*>(&storage), &length,
                             SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;  // none left, or none to be had now (out of file handles): the next turn tries
    }
    const std::string client = client_key(reinterpret_cast<const sockaddr&>(storage));
    unsigned& held = connections_->per_client[client];
    if (held >= kMostPerClient || connections_->open.size() >= kMostConnections) {
      if (held == 0) connections_->per_client.erase(client);
      send_refusal(fd, 503, held >= kMostPerClient
                                ? "This address holds as many connections as it may."
                                : "The server holds as many connections as it may.");
      ::close(fd);
      continue;
    }
    ++held;
    // The library closes the socket itself when it cannot take it, and then says nothing of
    // it: the count goes back here.
    if (lib().MHD_add_connection(daemon_, fd, reinterpret_cast<const sockaddr*>(&storage),
                                 length) != MHD_YES) {
      const auto counted = connections_->per_client.find(client);
      if (counted != connections_->per_client.end() && --counted->second == 0) {
        connections_->per_client.erase(counted);
      }
    }
  }
}

void LogServer::serve(const ServedSite& site, const volatile std::sig_atomic_t& stop) {
  connections_->site = &site;
  // A turn at least every second, so that the deadlines are looked at while nothing comes.
  constexpr MHD_UNSIGNED_LONG_LONG kTurnMilliseconds = 1000;
  while (!stop) {
    MHD_UNSIGNED_LONG_LONG wait = kTurnMilliseconds;
    if (lib().MHD_get_timeout(daemon_, &wait) != MHD_YES || wait > kTurnMilliseconds) {
      wait = kTurnMilliseconds;
    }
    std::array<pollfd, 2> ready{{{listener_, POLLIN, 0}, {poller_, POLLIN, 0}}};
    // A signal ends the wait at once (its handler is installed without SA_RESTART).
    ::poll(ready.data(), ready.size(), static_cast<int>(wait));
    if ((ready[0].revents & POLLIN) != 0) accept_waiting();
    lib().MHD_run(daemon_);
    const Clock::time_point now = Clock::now();
    for (Tracked* tracked : connections_->open) {
      if (tracked->timed_out) continue;
      if (!tracked->answering && now - tracked->since > kRequestDeadline) {
        time_out(*tracked);
      } else if (tracked->answering && now - tracked->since > kAnswerDeadline) {
        // A reader that takes the answer a byte at a time holds its connection no longer.
        tracked->timed_out = true;
        if (tracked->fd >= 0) ::shutdown(tracked->fd, SHUT_RDWR);
      }
    }
  }
}

}  // namespace tankora
