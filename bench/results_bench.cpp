// The results view (append plus four read passes plus the drawing) over realistic logs of
// growing size, timed in the same iterations as three figures it is measured against:
// - the bare reads the view cannot do without: its three full passes in 512-byte blocks, with
//   nothing parsed and nothing drawn;
// - a plain baseline: the same three passes with 64 KB reads and std::from_chars on each figure;
// - the whole program as a process, the headless render of the same log up to the statistics;
// - mawk's single pass over the same log, summing the figures, as a process: a general tool
//   that reads the log once where the view reads it three times.
// Reported: the ratios, the peak of heap bytes live during the in-process view and the peak
// resident size of the process.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <string>

#include "app/results_view.h"
#include "realistic_log.h"
#include "backends/headless/headless_host.h"
#include "log/mileage_log.h"
#include "run/run_state.h"

namespace {

// Heap accounting for the peak-memory figure.
std::atomic<long> live_bytes{0};
std::atomic<long> peak_bytes{0};

void note_allocation(long size) {
  const long now = live_bytes.fetch_add(size) + size;
  long peak = peak_bytes.load();
  while (now > peak && !peak_bytes.compare_exchange_weak(peak, now)) {
  }
}

}  // namespace

// The replacement pair below hands out malloc blocks with a size header; the compiler cannot see
// that new and delete match, so its mismatch warning is off for them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  void* block = std::malloc(size + 16);
  if (block == nullptr) throw std::bad_alloc();
  *static_cast<std::size_t*>(block) = size;
  note_allocation(static_cast<long>(size));
  return static_cast<char*>(block) + 16;
}
void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  void* block = static_cast<char*>(p) - 16;
  live_bytes.fetch_sub(static_cast<long>(*static_cast<std::size_t*>(block)));
  std::free(block);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
// Over-aligned objects (the log's reading buffer) are counted too, with the same header one
// alignment ahead of the block.
void* operator new(std::size_t size, std::align_val_t alignment) {
  const auto align = std::max(static_cast<std::size_t>(alignment), sizeof(std::size_t));
  void* block = std::aligned_alloc(align, (size + align + align - 1) / align * align);
  if (block == nullptr) throw std::bad_alloc();
  *static_cast<std::size_t*>(block) = size;
  note_allocation(static_cast<long>(size));
  return static_cast<char*>(block) + align;
}
void operator delete(void* p, std::align_val_t alignment) noexcept {
  if (p == nullptr) return;
  const auto align = std::max(static_cast<std::size_t>(alignment), sizeof(std::size_t));
  void* block = static_cast<char*>(p) - align;
  live_bytes.fetch_sub(static_cast<long>(*static_cast<std::size_t*>(block)));
  std::free(block);
}
void operator delete(void* p, std::size_t, std::align_val_t alignment) noexcept {
  operator delete(p, alignment);
}
#pragma GCC diagnostic pop

namespace {

namespace fs = std::filesystem;

// A working directory holding a log of n records, made once per size: mostly lines the program
// wrote (7 significant digits), some typed by hand, dates that move on.
class LogDirectory {
 public:
  explicit LogDirectory(long records) {
    dir_ = fs::temp_directory_path() / ("tankora-bench-" + std::to_string(records));
    fs::create_directories(dir_);
    std::ofstream out(dir_ / "mileage.seed", std::ios::binary | std::ios::trunc);
    tankora::bench::write_realistic_log(out, records);
  }
  // Puts the log back as it was before a run appended to it, and on the disk as a log is when a
  // run starts: otherwise the append's flush to the medium would write back the whole copy
  // just made, which no run of the program ever does.
  void reset() const {
    fs::copy_file(dir_ / "mileage.seed", dir_ / "mileage.dat", fs::copy_options::overwrite_existing);
    const int fd = ::open((dir_ / "mileage.dat").c_str(), O_RDONLY);
    if (fd >= 0) {
      ::fsync(fd);
      ::close(fd);
    }
  }
  const fs::path& path() const { return dir_; }

 private:
  fs::path dir_;
};

const LogDirectory& log_of(long records) {
  static std::map<long, LogDirectory>* dirs = new std::map<long, LogDirectory>();
  auto it = dirs->find(records);
  if (it == dirs->end()) it = dirs->emplace(records, LogDirectory(records)).first;
  return it->second;
}

// One pass with 64 KB reads and std::from_chars on each line's figure. A line cut by the end of
// the buffer is moved to its front and completed by the next read.
double baseline_pass(const fs::path& file) {
  double sum = 0;
  const int fd = ::open(file.c_str(), O_RDONLY);
  if (fd < 0) return sum;
  static char buffer[1 << 16];
  std::size_t held = 0;
  ssize_t n;
  while ((n = ::read(fd, buffer + held, sizeof buffer - held)) > 0) {
    const char* at = buffer;
    const char* const end = buffer + held + static_cast<std::size_t>(n);
    for (;;) {
      const char* const line_end = static_cast<const char*>(std::memchr(at, '\n', end - at));
      if (line_end == nullptr) break;
      float value = 0;
      std::from_chars(at, line_end, value);
      sum += value;
      at = line_end + 1;
    }
    held = static_cast<std::size_t>(end - at);
    std::memmove(buffer, at, held);
  }
  ::close(fd);
  return sum;
}

// The reading alone that the view cannot do without: its three full passes in 512-byte blocks,
// with nothing parsed, into a block on a cache line's start as the log's reader has it.
std::size_t block_reads(const fs::path& file) {
  std::size_t total = 0;
  for (int pass = 0; pass < 3; ++pass) {
    const int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0) return total;
    alignas(64) char block[512];
    ssize_t n;
    while ((n = ::read(fd, block, sizeof block)) > 0) total += static_cast<std::size_t>(n);
    ::close(fd);
  }
  return total;
}

// The whole program as a process: the render tool takes the keys of one trip and writes the
// screen when the statistics wait for a key. Gives the peak resident size in kilobytes, or -1
// when the process could not be run or failed.
long run_render_process() {
  static const char* const kArgs[] = {TANKORA_RENDER_PATH, "/dev/null", "text: ", "text:g",
                                      "text:300", "enter", "text:10", "enter", nullptr};
  pid_t pid = 0;
  if (::posix_spawn(&pid, kArgs[0], nullptr, nullptr, const_cast<char* const*>(kArgs),
                    environ) != 0) {
    return -1;
  }
  int status = 0;
  struct rusage usage {};
  if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return -1;
  }
  return usage.ru_maxrss;
}

// mawk summing the first field of every line, its output thrown away. False when it could not
// be run or failed.
bool run_mawk_pass() {
  static const char* const kArgs[] = {"mawk", "-F,", "{ sum += $1 } END { print sum }",
                                      "mileage.dat", nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = ::posix_spawnp(&pid, kArgs[0], &actions, nullptr,
                                     const_cast<char* const*>(kArgs), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

using Clock = std::chrono::steady_clock;

double seconds_between(Clock::time_point start, Clock::time_point end) {
  return std::chrono::duration<double>(end - start).count();
}

// Each iteration times the view and, in the same run, the bare reads, the baseline and the
// process over the same file.
void BM_ResultsView(benchmark::State& state) {
  const LogDirectory& dir = log_of(state.range(0));
  const fs::path previous = fs::current_path();
  fs::current_path(dir.path());
  long peak = 0;
  long process_rss = 0;
  double view_seconds = 0, baseline_seconds = 0, block_read_seconds = 0, process_seconds = 0;
  double mawk_seconds = 0;
  for (auto _ : state) {
    dir.reset();
    tankora::HeadlessHost host;
    tankora::RunState run(host, host);
    host.open_display();
    run.surface.set_up_display();
    tankora::MileageLog log(host);
    const long before = live_bytes.load();
    peak_bytes.store(before);

    const auto view_start = Clock::now();
    benchmark::DoNotOptimize(tankora::show_results(run, log, 30.0f));
    const auto view_end = Clock::now();
    peak = std::max(peak, peak_bytes.load() - before);

    benchmark::DoNotOptimize(block_reads("mileage.dat"));
    const auto reads_end = Clock::now();
    for (int pass = 0; pass < 3; ++pass) benchmark::DoNotOptimize(baseline_pass("mileage.dat"));
    const auto baseline_end = Clock::now();

    dir.reset();
    const auto process_start = Clock::now();
    const long rss = run_render_process();
    const auto process_end = Clock::now();
    if (rss < 0) {
      state.SkipWithError("the render process failed");
      break;
    }
    process_rss = std::max(process_rss, rss);
    if (!run_mawk_pass()) {
      state.SkipWithError("mawk could not be run (apt-get install mawk)");
      break;
    }
    mawk_seconds += seconds_between(process_end, Clock::now());

    const double view = seconds_between(view_start, view_end);
    view_seconds += view;
    block_read_seconds += seconds_between(view_end, reads_end);
    baseline_seconds += seconds_between(reads_end, baseline_end);
    process_seconds += seconds_between(process_start, process_end);
    state.SetIterationTime(view);
  }
  state.counters["view_over_block_reads"] = view_seconds / block_read_seconds;
  state.counters["view_over_baseline"] = view_seconds / baseline_seconds;
  state.counters["process_over_block_reads"] = process_seconds / block_read_seconds;
  state.counters["process_over_baseline"] = process_seconds / baseline_seconds;
  state.counters["mawk_over_process"] = mawk_seconds / process_seconds;
  state.counters["block_reads_over_baseline"] = block_read_seconds / baseline_seconds;
  state.counters["peak_heap_bytes"] = static_cast<double>(peak);
  state.counters["process_peak_rss_kb"] = static_cast<double>(process_rss);
  fs::current_path(previous);
}

BENCHMARK(BM_ResultsView)
    ->Arg(1)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
