// The results view (append plus four read passes plus the drawing) over logs of growing size,
// each against a baseline that reads the same file four times with plain buffered reads and
// std::from_chars. Reported: the time ratio and the peak of heap bytes live during the view.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include "app/results_view.h"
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
#pragma GCC diagnostic pop

namespace {

namespace fs = std::filesystem;

// A working directory holding a log of n records, made once per size.
class LogDirectory {
 public:
  explicit LogDirectory(long records) {
    dir_ = fs::temp_directory_path() / ("tankora-bench-" + std::to_string(records));
    fs::create_directories(dir_);
    std::ofstream out(dir_ / "mileage.seed", std::ios::binary | std::ios::trunc);
    for (long i = 0; i < records; ++i) {
      out << (20 + (i * 7919) % 2000 / 100.0) << ",\"12-22-2026\"\r\n";
    }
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

// Four passes over the same file with 64 KB buffered reads and std::from_chars on each figure.
double baseline_pass(const fs::path& file) {
  double sum = 0;
  std::FILE* f = std::fopen(file.c_str(), "rb");
  static char buffer[1 << 16];
  std::string carry;
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    carry.append(buffer, n);
    std::size_t start = 0, end;
    while ((end = carry.find('\n', start)) != std::string::npos) {
      double value = 0;
      std::from_chars(carry.data() + start, carry.data() + end, value);
      sum += value;
      start = end + 1;
    }
    carry.erase(0, start);
  }
  std::fclose(f);
  return sum;
}

// The reading alone that the view cannot do without: its three full passes in 512-byte blocks,
// with nothing parsed. Against the baseline it shows how much of the ratio the block size sets.
std::size_t block_reads(const fs::path& file) {
  std::size_t total = 0;
  for (int pass = 0; pass < 3; ++pass) {
    const int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0) return total;
    char block[512];
    ssize_t n;
    while ((n = ::read(fd, block, sizeof block)) > 0) total += static_cast<std::size_t>(n);
    ::close(fd);
  }
  return total;
}

using Clock = std::chrono::steady_clock;

// Each iteration times the view and, in the same run, the baseline over the same file.
void BM_ResultsView(benchmark::State& state) {
  const LogDirectory& dir = log_of(state.range(0));
  const fs::path previous = fs::current_path();
  fs::current_path(dir.path());
  long peak = 0;
  double view_seconds = 0, baseline_seconds = 0, block_read_seconds = 0;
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

    for (int pass = 0; pass < 4; ++pass) benchmark::DoNotOptimize(baseline_pass("mileage.dat"));
    const auto baseline_end = Clock::now();
    benchmark::DoNotOptimize(block_reads("mileage.dat"));
    const auto reads_end = Clock::now();

    const double view = std::chrono::duration<double>(view_end - view_start).count();
    view_seconds += view;
    baseline_seconds += std::chrono::duration<double>(baseline_end - view_end).count();
    block_read_seconds += std::chrono::duration<double>(reads_end - baseline_end).count();
    state.SetIterationTime(view);
  }
  state.counters["ratio_to_baseline"] = view_seconds / baseline_seconds;
  state.counters["block_reads_to_baseline"] = block_read_seconds / baseline_seconds;
  state.counters["peak_heap_bytes"] = static_cast<double>(peak);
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
