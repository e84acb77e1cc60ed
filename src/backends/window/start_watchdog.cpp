#include "backends/window/start_watchdog.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

extern char** environ;

namespace tankora {
namespace {

constexpr const char* kRefusalVariable = "TANKORA_WINDOW_REFUSED";
constexpr const char* kOwnFile = "/proc/self/exe";
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS};

// Everything the new start needs, made before the start so that a signal handler only calls
// execve.
struct Restart {
  std::string arguments;  // the command line's NUL-separated arguments
  std::vector<char*> argv;
  std::string late_entry;
  std::string crashed_entry;
  std::vector<char*> late_environment;
  std::vector<char*> crashed_environment;
  sigset_t mask{};  // the signal mask of the start, given to the new one
  int saved_stderr = -1;  // standard error itself, while the libraries' words go aside
  int kept_aside = -1;
};

struct Armed {
  Restart restart;
  std::mutex mutex;
  std::condition_variable changed;
  bool disarmed = false;
  std::thread thread;
  struct sigaction previous[std::size(kCrashSignals)] = {};
};

// The armed watchdog, read by the crash handlers.
Armed* armed = nullptr;

[[noreturn]] void start_again(std::vector<char*>& environment) {
  if (armed->restart.saved_stderr >= 0) ::dup2(armed->restart.saved_stderr, 2);
  ::sigprocmask(SIG_SETMASK, &armed->restart.mask, nullptr);
  ::execve(kOwnFile, armed->restart.argv.data(), environment.data());
  // Cannot start again: the window side has failed for good and there is no way back.
  static constexpr char kWords[] = "tankora: the window did not start, and neither could the terminal\n";
  [[maybe_unused]] const ssize_t n = ::write(2, kWords, sizeof kWords - 1);
  ::_exit(1);
}

void on_crash(int) { start_again(armed->restart.crashed_environment); }

// This process and no other: its id and its start time, which an execve keeps and no other
// process has. The new start takes a refusal only with its own mark, so that one inherited
// from another program's environment (or set by a user) is no refusal.
std::string process_mark() {
  std::ifstream in("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t name_end = stat.rfind(')');
  if (name_end == std::string::npos) return {};
  // After the command name: the state is the 3rd field, the start time the 22nd.
  std::size_t at = name_end + 1;
  for (int field = 3; field <= 22; ++field) {
    at = stat.find_first_not_of(' ', at);
    if (at == std::string::npos) return {};
    const std::size_t end = stat.find(' ', at);
    if (field == 22) return std::to_string(::getpid()) + "." + stat.substr(at, end - at);
    at = end;
  }
  return {};
}

std::vector<char*> environment_with(std::string& entry) {
  std::vector<char*> environment;
  for (char** each = environ; *each != nullptr; ++each) {
    if (std::string_view(*each).starts_with(std::string(kRefusalVariable) + "=")) continue;
    environment.push_back(*each);
  }
  environment.push_back(entry.data());
  environment.push_back(nullptr);
  return environment;
}

bool prepare(Restart& restart, const std::string& why_if_late, const std::string& why_if_crashed) {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  if (!in) return false;
  restart.arguments.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (restart.arguments.empty() || ::access(kOwnFile, X_OK) != 0) return false;
  for (std::size_t at = 0; at < restart.arguments.size();) {
    restart.argv.push_back(restart.arguments.data() + at);
    at = restart.arguments.find('\0', at);
    if (at == std::string::npos) return false;
    ++at;
  }
  restart.argv.push_back(nullptr);
  const std::string mark = process_mark();
  if (mark.empty()) return false;
  restart.late_entry = std::string(kRefusalVariable) + "=" + mark + ":" + why_if_late;
  restart.crashed_entry = std::string(kRefusalVariable) + "=" + mark + ":" + why_if_crashed;
  restart.late_environment = environment_with(restart.late_entry);
  restart.crashed_environment = environment_with(restart.crashed_entry);
  ::sigprocmask(SIG_SETMASK, nullptr, &restart.mask);
  return true;
}

// Standard error goes to a file in memory until the start ends.
void keep_stderr_aside(Restart& restart) {
  const int saved = ::fcntl(2, F_DUPFD_CLOEXEC, 3);
  if (saved < 0) return;
  const int aside = ::memfd_create("tankora-window-start", MFD_CLOEXEC);
  if (aside < 0 || ::dup2(aside, 2) < 0) {
    if (aside >= 0) ::close(aside);
    ::close(saved);
    return;
  }
  restart.saved_stderr = saved;
  restart.kept_aside = aside;
}

// Standard error back, with what was said meanwhile when `pass_on`.
void take_stderr_back(Restart& restart, bool pass_on) {
  if (restart.saved_stderr < 0) return;
  ::dup2(restart.saved_stderr, 2);
  ::close(restart.saved_stderr);
  if (pass_on && ::lseek(restart.kept_aside, 0, SEEK_SET) == 0) {
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(restart.kept_aside, buffer, sizeof buffer)) > 0) {
      [[maybe_unused]] const ssize_t written = ::write(2, buffer, static_cast<std::size_t>(n));
    }
  }
  ::close(restart.kept_aside);
  restart.saved_stderr = restart.kept_aside = -1;
}

}  // namespace

std::unique_ptr<StartWatchdog> StartWatchdog::arm(std::chrono::steady_clock::time_point deadline,
                                                  const std::string& why_if_late,
                                                  const std::string& why_if_crashed) {
  if (armed != nullptr) return nullptr;
  auto state = std::make_unique<Armed>();
  if (!prepare(state->restart, why_if_late, why_if_crashed)) return nullptr;
  armed = state.release();
  keep_stderr_aside(armed->restart);
  struct sigaction action = {};
  action.sa_handler = on_crash;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) {
    ::sigaction(kCrashSignals[i], &action, &armed->previous[i]);
  }
  armed->thread = std::thread([deadline] {
    std::unique_lock<std::mutex> hold(armed->mutex);
    if (armed->changed.wait_until(hold, deadline, [] { return armed->disarmed; })) return;
    start_again(armed->restart.late_environment);
  });
  return std::unique_ptr<StartWatchdog>(new StartWatchdog());
}

StartWatchdog::~StartWatchdog() {
  {
    const std::lock_guard<std::mutex> hold(armed->mutex);
    armed->disarmed = true;
  }
  armed->changed.notify_all();
  armed->thread.join();
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) {
    ::sigaction(kCrashSignals[i], &armed->previous[i], nullptr);
  }
  take_stderr_back(armed->restart, started_);
  delete armed;
  armed = nullptr;
}

std::optional<std::string> take_window_refusal() {
  const char* value = std::getenv(kRefusalVariable);
  if (value == nullptr) return std::nullopt;
  const std::string entry = value;
  ::unsetenv(kRefusalVariable);
  const std::string mark = process_mark();
  if (mark.empty() || !entry.starts_with(mark + ":")) return std::nullopt;
  return entry.substr(mark.size() + 1);
}

}  // namespace tankora
