#include "backends/serve/serve_log.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "backends/serve/log_server.h"
#include "backends/serve/page_files.h"
#include "backends/serve/qr_cells.h"
#include "backends/serve/serve_address.h"
#include "backends/serve/serve_token.h"
#include "backends/serve/served_site.h"

namespace tankora {
namespace {

volatile std::sig_atomic_t stop_requested = 0;

void request_stop(int) { stop_requested = 1; }

// Ctrl-C, SIGTERM and a closed terminal end the loop at its next turn: no SA_RESTART, so the
// wait for the sockets returns at once. A client that goes away is no signal.
void catch_stop_signals() {
  struct sigaction action {};
  action.sa_handler = &request_stop;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
}

int fail(const std::string& problem, int status) {
  std::fprintf(stderr, "tankora: --serve: %s\n", problem.c_str());
  return status;
}

}  // namespace

int serve_log(std::string_view address_text) {
  std::string problem;
  std::optional<ServeAddress> address = parse_serve_address(address_text, problem);
  if (!address) return fail(problem, 2);
  const std::optional<std::filesystem::path> folder = find_page_folder();
  if (!folder) return fail("the page is not installed (the build makes it with make web)", 1);
  std::optional<PageFiles> page = PageFiles::load(*folder, problem);
  if (!page) return fail(problem, 1);
  std::optional<ServeToken> token = ServeToken::fresh();
  if (!token) return fail("the system gives no random bytes for the token", 1);
  std::error_code error;
  const std::filesystem::path directory = std::filesystem::current_path(error);
  if (error) return fail("the working directory: " + error.message(), 1);

  catch_stop_signals();
  std::unique_ptr<LogServer> server = LogServer::listen(*address, problem);
  if (!server) return fail(problem, 1);
  address->port = server->port();
  const ServedSite site(*address, std::move(*token), std::move(*page));

  // The code first and the words under it, all within an 80 x 25 terminal: the code of an
  // IPv4 address takes 21 rows of half blocks there, 41 rows of whole cells where there is
  // the room.
  const std::string link = site.page_address();
  std::string words = link + "\n";
  words += "Serving " + (directory / "mileage.dat").string() + " until Ctrl-C.\n";
  int lines_after = 3;  // the words and the line the cursor ends on
  if (address->host.starts_with("127.") || address->host == "::1") {
    words += "Only this machine reaches it; for a phone, name a LAN address: --serve=ADDR:PORT\n";
    ++lines_after;
  }
  std::string text;
  winsize size{};
  if (::isatty(STDOUT_FILENO) == 1) {
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) size = winsize{};
    text += qr_for_terminal(link, size.ws_col, size.ws_row, lines_after);
  }
  text += words;
  std::fputs(text.c_str(), stdout);
  std::fflush(stdout);

  server->serve(site, stop_requested);
  server.reset();
  std::fputs("Stopped serving.\n", stdout);
  std::fflush(stdout);
  return 0;
}

}  // namespace tankora
