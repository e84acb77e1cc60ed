/*
 * Checks that the process locale changes neither the bytes MileageLog writes nor the figures it
 * reads back. The same append-and-read pass runs once before the switch to a German locale and
 * once after it, and both results must match.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <locale>
#include <string>
#include <vector>

#include "backends/headless/headless_host.h"
#include "log/mileage_log.h"
#include "log_test_support.h"
#include "support/temp_dir.h"
#include "support/unavailable.h"

namespace tankora {
namespace {

using testing::bits;
using testing::read_all;
using testing::TempWorkingDir;

const std::vector<float> kFigures = {29.5F, 0.125F, 12345678.0F, -3.0F, 1.5E-7F, 100.0F / 3.0F};

struct PassResult {
  std::string bytes;
  std::vector<std::uint32_t> read_back;
};

PassResult append_and_read() {
  TempWorkingDir dir;
  HeadlessHost host;
  host.set_date({2001, 3, 5});
  MileageLog log(host);
  for (const float figure : kFigures) log.append_record(figure);
  PassResult run;
  run.bytes = dir.read("mileage.dat");
  for (const LogRecord& record : read_all(log)) run.read_back.push_back(bits(record.figure));
  return run;
}

// Restores the C locale however the test ends.
struct CLocaleAfterwards {
  ~CLocaleAfterwards() {
    std::setlocale(LC_ALL, "C");
    std::locale::global(std::locale::classic());
  }
};

TEST(MileageLocale, ADecimalCommaLocaleWritesAndReadsTheSameBytes) {
  const PassResult plain = append_and_read();
  ASSERT_EQ(plain.read_back.size(), kFigures.size());

  // Made before the switch, so the locale is also restored when a failed ASSERT returns early.
  CLocaleAfterwards restore;
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
    TANKORA_UNAVAILABLE("locale de_DE.UTF-8 is not installed (run scripts/setup.d/locale.sh as root)");
  }
  // C++ streams take their locale from this global one when they are created, so it is switched
  // along with the C library's.
  std::locale::global(std::locale("de_DE.UTF-8"));
  // The locale is really in force: the C library now writes a decimal comma.
  ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");

  const PassResult german = append_and_read();
  EXPECT_EQ(german.bytes, plain.bytes);
  // Compared with the first pass and not with kFigures, since a figure such as 100/3 can lose
  // digits as text.
  EXPECT_EQ(german.read_back, plain.read_back);
}

}  // namespace
}  // namespace tankora
