// The line editor's screen work, timed side by side with baselines in the same iterations so that
// the ratios hold on a noisy machine. The costly case is typing at the front of a long line in
// insert mode: every put-in reprints the whole line behind it. Typed ahead, the characters go in
// 16 at a time with one reprint each; typed one by one, each reprints alone. The floor is writing
// the line's characters once with write text.
//   one_by_one_over_typed_ahead: how many times longer one-by-one typing took;
//   typed_ahead_over_write_text: how many times longer than just writing the characters.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "backends/headless/headless_host.h"
#include "run/run_state.h"
#include "entry/line_entry.h"

namespace tankora {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kFirstPart = 200;
constexpr std::size_t kInsertedAtFront = 48;
constexpr std::size_t kLineLength = kFirstPart + kInsertedAtFront;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Types 200 characters ahead, then Home, Ins and 48 characters at the front of the line, each of
// whose put-ins reprints the whole line behind it. `ahead` queues the 48 before editing starts;
// otherwise each arrives while the editor waits.
double time_front_insertion(bool ahead) {
  HeadlessHost host;
  RunState run(host, host);
  run.surface.set_up_display();
  run.console.place_cursor(10, 38);
  host.type(std::string(kFirstPart, '7')).press(NamedKey::kHome).press(NamedKey::kInsert);
  for (std::size_t i = 0; i < kInsertedAtFront; ++i) {
    const HostKey digit = HostKey::character(static_cast<std::uint8_t>('0' + i % 10));
    if (ahead) {
      host.press(digit);
    } else {
      host.press_later(digit);
    }
  }
  host.press_later(HostKey::key(NamedKey::kEnter));
  const Clock::time_point start = Clock::now();
  const std::string line = edit_line(run.console);
  const double elapsed = seconds_since(start);
  if (line.size() != kLineLength) std::abort();
  benchmark::DoNotOptimize(line);
  return elapsed;
}

double time_write_text() {
  HeadlessHost host;
  RunState run(host, host);
  run.surface.set_up_display();
  run.console.place_cursor(10, 38);
  const std::string text(kLineLength, '7');
  const Clock::time_point start = Clock::now();
  run.console.write_text(text);
  const double elapsed = seconds_since(start);
  benchmark::DoNotOptimize(run.surface.bytes().data());
  return elapsed;
}

void BM_TypeAFullLine(benchmark::State& state) {
  double ahead_seconds = 0;
  double one_by_one_seconds = 0;
  double write_seconds = 0;
  for (auto _ : state) {
    ahead_seconds += time_front_insertion(true);
    one_by_one_seconds += time_front_insertion(false);
    write_seconds += time_write_text();
  }
  state.counters["one_by_one_over_typed_ahead"] = one_by_one_seconds / ahead_seconds;
  state.counters["typed_ahead_over_write_text"] = ahead_seconds / write_seconds;
}
BENCHMARK(BM_TypeAFullLine)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tankora
