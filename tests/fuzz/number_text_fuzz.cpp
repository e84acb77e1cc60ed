// Arbitrary text into the number reader. The reading must agree exactly (status, value bits and
// end) with an independent model of the syntax whose value comes from the C library's correctly
// rounded conversion; and a figure written by the log must read back as the single nearest to its
// text, within one unit of its seventh digit of the figure that was written.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_input.h"
#include "support/seventh_digit.h"
#include "core/figure_text.h"
#include "model/number_model.h"
#include "core/number_text.h"

using namespace tankora;
using namespace tankora::fuzz;

namespace {

const char* status_name(NumberStatus status) {
  switch (status) {
    case NumberStatus::kOk: return "ok";
    case NumberStatus::kOverflow: return "overflow";
    case NumberStatus::kTypeMismatch: return "type mismatch";
  }
  return "?";
}

std::string describe(const NumberReading& r) {
  char text[128];
  std::uint32_t bits = 0;
  std::memcpy(&bits, &r.value, sizeof bits);
  std::snprintf(text, sizeof text, "%s value %.9g (bits %08X) end %zu", status_name(r.status),
                static_cast<double>(r.value), bits, r.end);
  return text;
}

bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void check_reading(const std::string& text) {
  const NumberReading got = read_number(text);
  const NumberReading want = model_read_number(text);
  const auto detail = [&] {
    return printable(text) + "\n  reader: " + describe(got) + "\n  model:  " + describe(want);
  };
  FUZZ_CHECK(got.end <= text.size(), detail());
  FUZZ_CHECK(std::isfinite(got.value), detail());
  FUZZ_CHECK(got.status == NumberStatus::kOk || got.value == 0.0F, detail());
  FUZZ_CHECK(!(got.value == 0.0F && std::signbit(got.value)), detail());
  FUZZ_CHECK(got.status == want.status, detail());
  FUZZ_CHECK(got.end == want.end, detail());
  FUZZ_CHECK(same_bits(got.value, want.value), detail());
}

void check_figure_round_trip(float figure) {
  if (!std::isfinite(figure)) return;
  const std::string text = figure_text(figure);
  const NumberReading back = read_number(text);
  const auto detail = [&] {
    return "figure " + std::to_string(figure) + " text " + printable(text) +
                             " reads " + describe(back);
  };
  FUZZ_CHECK(back.status == NumberStatus::kOk, detail());
  FUZZ_CHECK(back.end == text.size(), detail());
  // The nearest single to the text (7 digits are never close enough to a halfway point between
  // two singles for the detour through 64 bits and double to matter).
  FUZZ_CHECK(same_bits(back.value, figure == 0 ? 0.0F : std::strtof(text.c_str(), nullptr)), detail());
  FUZZ_CHECK(tankora::testing::within_seventh_digit(back.value, figure), detail());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  check_reading(text);
  // The input's first bytes as a single, too: every bit pattern is a figure to write and read.
  FuzzInput input(data, size);
  if (size >= 4) check_figure_round_trip(input.single());
  return 0;
}
