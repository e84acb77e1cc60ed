// Fields read straight from the buffer against the byte-by-byte reader: a file layer that hands
// out a few bytes per read ends the buffer inside most fields, where the straight read must
// leave them to the byte-by-byte reader, and at other places in each record than whole blocks
// do. The same log read both ways must give the same records, the same errors and the same end.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "fault_file_layer.h"
#include "backends/headless/headless_host.h"
#include "log/mileage_log.h"
#include "core/run_end.h"
#include "support/temp_dir.h"

namespace tankora {
namespace {

using testing::FaultFileLayer;
using testing::TrickleFileLayer;
using testing::TempWorkingDir;
using namespace std::string_literals;

// What one pass saw: each record's figure bits and date, then how the pass ended.
struct Pass {
  std::vector<std::uint32_t> figures;
  std::vector<std::string> dates;
  std::string ending;
  friend bool operator==(const Pass&, const Pass&) = default;
};

// A whole pass with read_record, or with read_figure (which keeps no dates).
Pass read_pass(FileLayer& files, bool figures_only) {
  HeadlessHost host;
  MileageLog log(host, files);
  Pass pass;
  try {
    log.open_for_reading();
    while (!log.end_of_file()) {
      if (figures_only) {
        pass.figures.push_back(std::bit_cast<std::uint32_t>(log.read_figure()));
      } else {
        const LogRecord record = log.read_record();
        pass.figures.push_back(std::bit_cast<std::uint32_t>(record.figure));
        pass.dates.push_back(record.date);
      }
    }
    log.close();
    pass.ending = "end";
  } catch (const RunEnd& error) {
    pass.ending = "error " + std::to_string(static_cast<int>(error.code()));
  }
  return pass;
}

void expect_same_passes(const std::string& bytes) {
  TempWorkingDir dir;
  dir.write("mileage.dat", bytes);
  FaultFileLayer whole_blocks;
  const Pass buffered = read_pass(whole_blocks, false);
  for (const std::size_t limit : {1, 3, 7, 19, 20}) {
    SCOPED_TRACE(::testing::Message() << limit << " bytes per read");
    TrickleFileLayer trickle(limit);
    ASSERT_EQ(read_pass(trickle, false), buffered);
  }
  Pass figures = read_pass(whole_blocks, true);
  figures.dates = buffered.dates;
  ASSERT_EQ(figures, buffered);
}

TEST(MileageReadPathsTest, HandWrittenLinesReadAlikeBothWays) {
  const std::string lines[] = {
      "29.5,\"12-21-1998\"\r\n",   "  31.2 , \"01-02-1999\"\r\n", "30,01-05-1999   \r\n",
      "28.4,\"a,b\"\r\n",          "abc,\"x\"\r\n",               "12abc,\"x\"\r\n",
      "1.234568E+07,\"x\"\r\n",    "27,\"x\",5\r\n",             "27,\"x\"5\r\n",
      "2\0009.5,\"12-21\000-1998\"\r\n"s, "29.5,\"a\r\nb\"\r\n",   "29.5,a\n\rb\r\n",
      "-.25,\"x\"\n",              "+7,  \"x\"  \r\n",            "1e400,\"x\"\r\n",
      "12%,\"x\"\r\n",             "40000%,\"x\"\r\n",           "&H1F,\"x\"\r\n",
      "1234567890123456789,\"x\"\r\n", ",\"\"\r\n",             "5,\"\x1a\"\r\n",
      "29.5,\"x\"\r\n\x1a" "30,\"y\"\r\n", "29.5,\"x\"\r\n\r\n", "29.5,\"x\"\r\n   ",
      "29.5,\"x\t\"\r\n",          "29.5,\"x\"\r\r\n",           "29.5,\"unclosed\r\n",
  };
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    // Alone, and after enough plain records that it crosses a block boundary somewhere.
    expect_same_passes(line);
    std::string bytes;
    for (int i = 0; i < 30; ++i) {
      bytes += "29.5,\"12-21-1998\"\r\n";
      expect_same_passes(bytes + line + "30,\"y\"\r\n");
    }
  }
}

// Random logs from pieces of the usual shape and of every other shape the reader knows.
TEST(MileageReadPathsTest, RandomLogsReadAlikeBothWays) {
  const std::string numbers[] = {"29.5", "  31.2", "-.25", "+7", "007.50", "", "1e5", "12 ",
                                 "1.2.3", "123456789012345678", "1234567890123456789", "&H10",
                                 "12%", "2\0009"s, "3\n1", "0.001", "99999.99", "-0"};
  const std::string separators[] = {",", ",", ",", " ,", "\r\n"};
  const std::string dates[] = {"\"12-21-1998\"", "\"12-21-1998\"", "\"a,b\"", "\"\"",
                               "  \"x\"", "01-05-1999   ", "\"a\r\nb\"", "\"t\tab\"",
                               "\"" + std::string(300, 'd') + "\"", "x\n\ry"};
  const std::string endings[] = {"\r\n", "\r\n", "\r\n", "\n", "", ",", "\r", " \r\n"};
  std::mt19937 random(1999);
  const auto pick = [&](const auto& pieces) -> const std::string& {
    return pieces[std::uniform_int_distribution<std::size_t>(0, std::size(pieces) - 1)(random)];
  };
  for (int log = 0; log < 200; ++log) {
    std::string bytes;
    const int records = std::uniform_int_distribution<int>(1, 80)(random);
    for (int i = 0; i < records; ++i) {
      bytes += pick(numbers) + pick(separators) + pick(dates) + pick(endings);
    }
    SCOPED_TRACE(bytes);
    expect_same_passes(bytes);
  }
}

}  // namespace
}  // namespace tankora
