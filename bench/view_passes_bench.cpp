// The program's own share of the results view: the same view as results_bench, over a log held
// in memory, so that no system call enters the time. What is left is the parsing of every
// record in the three passes, the drawing, the sums and the run's fixed costs; results_bench
// measures it beside the reads the view cannot avoid. Beside it, one pass of the figures alone
// and the copying of its blocks alone. Reported per record; timings on a shared machine swing,
// so compare the fastest of several repetitions.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <sstream>
#include <string>

#include "app/results_view.h"
#include "backends/headless/headless_host.h"
#include "log/file_layer.h"
#include "log/mileage_log.h"
#include "realistic_log.h"
#include "run/run_state.h"

namespace {

using tankora::FileLayer;
using tankora::FileResult;
using tankora::FileStatus;

// One file, mileage.dat, in memory: every handle reads and writes it at a position of its own.
class MemoryFileLayer final : public FileLayer {
 public:
  explicit MemoryFileLayer(std::string bytes) : bytes_(std::move(bytes)) {}
  // The file as it was before a run appended to it, in the memory it already has.
  void reset(const std::string& bytes) { bytes_.assign(bytes); }

  FileResult<std::string> resolve(const std::string& name) override { return {{}, "/memory/" + name}; }
  FileResult<Handle> open_read_write(const std::string&) override { return open(); }
  FileResult<Handle> open_read_only(const std::string&) override { return open(); }
  // The one file is always there: never created, never taken away.
  FileResult<Handle> create(const std::string&) override { return {{}, kNoHandle}; }
  FileResult<bool> still_named(const std::string&, Handle) override { return {{}, true}; }
  FileStatus remove_created(const std::string&, Handle) override { return {}; }
  FileStatus lock_exclusive(Handle) override { return {}; }
  FileResult<std::size_t> read(Handle handle, std::span<std::uint8_t> bytes) override {
    std::size_t& at = position(handle);
    const std::size_t count = std::min(bytes.size(), bytes_.size() - std::min(at, bytes_.size()));
    std::memcpy(bytes.data(), bytes_.data() + at, count);
    at += count;
    return {{}, count};
  }
  FileResult<std::size_t> write(Handle handle, std::span<const std::uint8_t> bytes) override {
    std::size_t& at = position(handle);
    if (bytes_.size() < at + bytes.size()) bytes_.resize(at + bytes.size());
    std::memcpy(bytes_.data() + at, bytes.data(), bytes.size());
    at += bytes.size();
    return {{}, bytes.size()};
  }
  FileStatus seek(Handle handle, std::uint64_t position) override {
    this->position(handle) = position;
    return {};
  }
  FileResult<std::uint64_t> size(Handle) override { return {{}, bytes_.size()}; }
  FileStatus truncate(Handle, std::uint64_t size) override {
    bytes_.resize(size);
    return {};
  }
  FileStatus sync(Handle) override { return {}; }
  FileStatus close(Handle) override { return {}; }

 private:
  // The view opens the file once at a time, so each open may start a handle of its own.
  FileResult<Handle> open() {
    next_handle_ = (next_handle_ + 1) % kHandles;
    positions_[static_cast<std::size_t>(next_handle_)] = 0;
    return {{}, next_handle_};
  }
  std::size_t& position(Handle handle) { return positions_[static_cast<std::size_t>(handle)]; }
  static constexpr Handle kHandles = 4;
  std::string bytes_;
  std::array<std::size_t, kHandles> positions_{};
  Handle next_handle_ = 0;
};

std::string log_text(long records) {
  std::ostringstream text;
  tankora::bench::write_realistic_log(text, records);
  return std::move(text).str();
}

// Records per second, shown as the time per record.
benchmark::Counter per_record(const benchmark::State& state) {
  return benchmark::Counter(
      static_cast<double>(state.range(0)) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ViewOverMemory(benchmark::State& state) {
  const std::string log_bytes = log_text(state.range(0));
  // Made once: a large file freed inside the timed part would bring the system's work of giving
  // its memory back into the time.
  MemoryFileLayer files(log_bytes);
  for (auto _ : state) {
    state.PauseTiming();
    files.reset(log_bytes);
    tankora::HeadlessHost host;
    tankora::RunState run(host, host);
    host.open_display();
    run.surface.set_up_display();
    tankora::MileageLog log(host, files);
    state.ResumeTiming();
    benchmark::DoNotOptimize(tankora::show_results(run, log, 30.0f));
  }
  state.counters["time_per_record"] = per_record(state);
}

BENCHMARK(BM_ViewOverMemory)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// One pass of the figures alone, as the view's first pass takes them but with nothing done with
// them: the parsing's share, with the copying of the blocks below.
void BM_FigurePassOverMemory(benchmark::State& state) {
  const std::string log_bytes = log_text(state.range(0));
  tankora::HeadlessHost host;
  MemoryFileLayer files(log_bytes);
  for (auto _ : state) {
    tankora::MileageLog log(host, files);
    log.open_for_reading();
    std::array<float, 64> figures;
    std::size_t count = 0;
    while (!log.end_of_file()) {
      count += log.read_figures(figures);
      benchmark::DoNotOptimize(figures);
    }
    log.close();
    benchmark::DoNotOptimize(count);
  }
  state.counters["time_per_record"] = per_record(state);
}

BENCHMARK(BM_FigurePassOverMemory)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The 512-byte blocks of one pass copied out of memory and nothing else: what the figures' pass
// spends outside the log's reader.
void BM_BlockCopiesOverMemory(benchmark::State& state) {
  const std::string log_bytes = log_text(state.range(0));
  MemoryFileLayer files(log_bytes);
  for (auto _ : state) {
    const FileLayer::Handle handle = files.open_read_only("mileage.dat").value;
    std::array<std::uint8_t, 512> block;
    std::size_t total = 0;
    while (const std::size_t read = files.read(handle, block).value) {
      benchmark::DoNotOptimize(block);
      total += read;
    }
    files.close(handle);
    benchmark::DoNotOptimize(total);
  }
  state.counters["time_per_record"] = per_record(state);
}

BENCHMARK(BM_BlockCopiesOverMemory)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
