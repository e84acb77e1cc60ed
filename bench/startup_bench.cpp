// Time to the first full screen of a terminal run, and the memory the process takes, against a
// small curses program that draws one full screen and links the same shared terminfo library
// (bench/minimal_curses_screen.c), the peer, and, for scale, a minimal raw-mode program that
// links nothing (bench/minimal_raw_screen.c), measured in the same run in turns. Each start runs in a pseudo-terminal of 80 x 25 that is its controlling
// terminal and answers the device attributes query as every terminal does, with no desktop
// named, in a fresh working directory; the first screen counts as full
// when all the bytes a calibration run wrote before falling quiet have arrived. Reported: the
// medians of all three, the program's ratio to the curses peer (the target is at most 2) and to
// the raw-mode program, and the peak resident memory of the program and its peer.

#include <benchmark/benchmark.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Start {
  double milliseconds = 0;
  std::size_t bytes = 0;
  long peak_kilobytes = 0;
};

// Starts the program on a new pseudo-terminal and reads its output until `wanted` bytes have
// come (0: until it has been quiet for 300 ms), then ends it.
Start start_once(const std::string& program, const std::filesystem::path& directory,
                 std::size_t wanted) {
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  int master = -1;
  const Clock::time_point began = Clock::now();
  const pid_t child = ::forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) throw std::runtime_error("forkpty failed");
  if (child == 0) {
    if (::chdir(directory.c_str()) != 0) _exit(126);
    ::unsetenv("DISPLAY");
    // One terminal type for every program, whatever the benchmark was started from.
    ::setenv("TERM", "xterm-256color", 1);
    ::unsetenv("WAYLAND_DISPLAY");
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  Start start;
  char buffer[16384];
  for (;;) {
    pollfd fd{master, POLLIN, 0};
    const int timeout = wanted == 0 ? 300 : 5000;
    if (::poll(&fd, 1, timeout) <= 0) break;
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    // Every terminal answers the device attributes query at once; a silent one would cost the
    // program its whole wait for answers, which no user sees.
    if (std::string_view(buffer, static_cast<std::size_t>(n)).find("\x1b[c") != std::string_view::npos) {
      constexpr std::string_view kAnswer = "\x1b[?62;22c";
      [[maybe_unused]] const ssize_t w = ::write(master, kAnswer.data(), kAnswer.size());
    }
    start.bytes += static_cast<std::size_t>(n);
    if (wanted != 0 && start.bytes >= wanted) break;
  }
  start.milliseconds =
      std::chrono::duration<double, std::milli>(Clock::now() - began).count();
  ::kill(child, SIGTERM);
  // Drained so that the program's last writes cannot block it.
  pollfd fd{master, POLLIN, 0};
  while (::poll(&fd, 1, 100) > 0 && ::read(master, buffer, sizeof buffer) > 0) {
  }
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  ::close(master);
  start.peak_kilobytes = usage.ru_maxrss;
  return start;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

void FirstFullScreen(benchmark::State& state) {
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() / ("tankora-startup-" + std::to_string(::getpid()));
  std::filesystem::create_directories(directory);
  const std::string tankora = TANKORA_PROGRAM;
  const std::string curses = TANKORA_CURSES_SCREEN;
  const std::string minimal = TANKORA_MINIMAL_SCREEN;
  const std::size_t tankora_bytes = start_once(tankora, directory, 0).bytes;
  const std::size_t curses_bytes = start_once(curses, directory, 0).bytes;
  const std::size_t minimal_bytes = start_once(minimal, directory, 0).bytes;
  if (tankora_bytes == 0 || curses_bytes == 0 || minimal_bytes == 0) {
    state.SkipWithError("a program wrote nothing to its terminal");
    return;
  }
  std::vector<double> tankora_times, curses_times, minimal_times;
  long tankora_peak = 0, curses_peak = 0;
  for (auto _ : state) {
    const Start a = start_once(minimal, directory, minimal_bytes);
    const Start b = start_once(curses, directory, curses_bytes);
    const Start c = start_once(tankora, directory, tankora_bytes);
    if (a.bytes < minimal_bytes || b.bytes < curses_bytes || c.bytes < tankora_bytes) {
      state.SkipWithError("a first screen did not come whole");
      break;
    }
    minimal_times.push_back(a.milliseconds);
    curses_times.push_back(b.milliseconds);
    tankora_times.push_back(c.milliseconds);
    curses_peak = std::max(curses_peak, b.peak_kilobytes);
    tankora_peak = std::max(tankora_peak, c.peak_kilobytes);
    state.SetIterationTime((a.milliseconds + b.milliseconds + c.milliseconds) / 1000);
  }
  std::filesystem::remove_all(directory);
  const double t = median(tankora_times);
  const double p = median(curses_times);
  const double m = median(minimal_times);
  state.counters["tankora_ms"] = t;
  state.counters["curses_ms"] = p;
  state.counters["raw_ms"] = m;
  state.counters["ratio"] = p > 0 ? t / p : 0;
  state.counters["raw_ratio"] = m > 0 ? t / m : 0;
  state.counters["tankora_MB"] = static_cast<double>(tankora_peak) / 1024;
  state.counters["curses_MB"] = static_cast<double>(curses_peak) / 1024;
}
BENCHMARK(FirstFullScreen)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace
