// Arbitrary finite singles through the log's figure text and through pictures: the program's six
// and general ones built from the input. Both must equal an independent model worked out from the
// exact decimal expansion; the figure text must read back within one unit of its seventh digit;
// any other picture must give an output or "Illegal function call", nothing else.

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "support/seventh_digit.h"
#include "core/figure_text.h"
#include "model/decimal_model.h"
#include "core/run_end.h"
#include "core/number_text.h"
#include "entry/using_format.h"

using namespace tankora;
using namespace tankora::fuzz;

namespace {

struct Picture {
  std::string_view prefix;
  int integer_positions;
  int decimals;
};

// The pictures the program prints with.
constexpr Picture kProgramPictures[] = {
    {"", 2, 2},           {"=", 2, 2},   {"Average   =", 2, 2},
    {"Max       =", 2, 2}, {"Min       =", 2, 2}, {"Number of records ", 4, 0},
};

std::string picture_text(const Picture& p) {
  std::string text(p.prefix);
  text.append(static_cast<std::size_t>(p.integer_positions), '#');
  if (p.decimals > 0) text += "." + std::string(static_cast<std::size_t>(p.decimals), '#');
  return text;
}

std::string describe(float value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  return text;
}

void check_figure(float value) {
  const std::string text = figure_text(value);
  const std::string want = model_figure_text(value);
  const auto detail = [&] {
    return describe(value) + ": " + printable(text) + " expected " + printable(want);
  };
  FUZZ_CHECK(text == want, detail());
  const NumberReading back = read_number(text);
  FUZZ_CHECK(back.status == NumberStatus::kOk && back.end == text.size(), detail());
  FUZZ_CHECK(tankora::testing::within_seventh_digit(back.value, value), detail());
}

void check_picture(const Picture& p, float value) {
  const std::string picture = picture_text(p);
  const std::string out = format_using(picture, value);
  const std::string field = model_picture_field(p.integer_positions, p.decimals, value);
  const auto detail = [&] {
    return printable(picture) + " " + describe(value) + ": " + printable(out) +
                             " expected " + printable(std::string(p.prefix) + field);
  };
  FUZZ_CHECK(out == std::string(p.prefix) + field, detail());
  // The forms: the field's width exactly when it fits, "%" and more otherwise.
  const std::size_t width = picture.size() - p.prefix.size();
  FUZZ_CHECK(field.size() == width ? field[0] != '%' : field.size() > width && field[0] == '%',
             detail());
}

// A general picture from the input: a literal prefix without "#" or ".", then the field.
Picture general_picture(FuzzInput& input, std::string& prefix_store) {
  const int prefix_length = input.in_range(0, 12);
  prefix_store.clear();
  for (int i = 0; i < prefix_length; ++i) {
    char c = static_cast<char>(input.in_range(32, 126));
    if (c == '#' || c == '.') c = '=';
    prefix_store.push_back(c);
  }
  const int integer_positions = input.in_range(2, 23);
  const int room = 24 - integer_positions - 1;  // positions left for the point and decimals
  const int decimals = room > 0 ? input.in_range(0, room) : 0;
  return {prefix_store, integer_positions, decimals};
}

// Any bytes as a picture: an output, or "Illegal function call" for a picture without a usable
// field.
void check_any_picture(const std::string& picture, float value) {
  try {
    const std::string out = format_using(picture, value);
    FUZZ_CHECK(!out.empty(), printable(picture));
  } catch (const RunEnd& error) {
    FUZZ_CHECK(error.code() == ErrorCode::kIllegalFunctionCall, printable(picture));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  const float value = input.single();
  if (!std::isfinite(value)) return -1;  // the program holds no infinity or NaN
  check_figure(value);
  for (const Picture& p : kProgramPictures) check_picture(p, value);
  std::string prefix;
  check_picture(general_picture(input, prefix), value);
  check_any_picture(input.bytes(40), value);
  return 0;
}
