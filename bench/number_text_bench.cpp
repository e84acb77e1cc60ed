// Reading and writing figures, against the standard library's conversions on the same texts as
// the baseline (they round differently at ties, so they only set the scale).
#include <benchmark/benchmark.h>

#include <charconv>
#include <random>
#include <string>
#include <vector>

#include "core/figure_text.h"
#include "core/number_text.h"

namespace {

// The fixed seed gives each benchmark the same 1000 figures, so the reading and writing rates rest
// on equal input.
std::vector<float> typical_figures() {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> figure(5.0F, 80.0F);
  std::vector<float> figures(1000);
  for (float& f : figures) f = figure(random);
  return figures;
}

std::vector<std::string> typical_texts() {
  std::vector<std::string> texts;
  for (const float f : typical_figures()) texts.push_back(tankora::figure_text(f));
  return texts;
}

// The texts are built before the loop, so only the conversion is timed. DoNotOptimize keeps each
// unused result from being dropped.
void BM_ReadNumber(benchmark::State& state) {
  const auto texts = typical_texts();
  for (auto _ : state) {
    for (const auto& text : texts) benchmark::DoNotOptimize(tankora::read_number(text));
  }
  // Items are single figures: 50 iterations over 1000 texts count as 50,000.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
}
BENCHMARK(BM_ReadNumber);

void BM_FromCharsBaseline(benchmark::State& state) {
  const auto texts = typical_texts();
  for (auto _ : state) {
    for (const auto& text : texts) {
      // Reset for each text, because from_chars leaves the value untouched when nothing parses.
      float value = 0;
      std::from_chars(text.data(), text.data() + text.size(), value);
      benchmark::DoNotOptimize(value);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
}
BENCHMARK(BM_FromCharsBaseline);

void BM_FigureText(benchmark::State& state) {
  const auto figures = typical_figures();
  for (auto _ : state) {
    for (const float f : figures) benchmark::DoNotOptimize(tankora::figure_text(f));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(figures.size()));
}
BENCHMARK(BM_FigureText);

void BM_ToCharsBaseline(benchmark::State& state) {
  const auto figures = typical_figures();
  for (auto _ : state) {
    for (const float f : figures) {
      // Seven significant digits with sign, point and exponent fit easily in 32 characters, and
      // to_chars adds no terminating zero. Only its returned end pointer and error code go to
      // DoNotOptimize.
      char buffer[32];
      benchmark::DoNotOptimize(std::to_chars(buffer, buffer + sizeof buffer, f,
                                             std::chars_format::general, 7));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(figures.size()));
}
BENCHMARK(BM_ToCharsBaseline);

}  // namespace
