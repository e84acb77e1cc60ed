// Figures read a batch at a time, the fast way through lines as the appends write them, against
// read_record's field readers one record per end-of-file test: the same figures in the same
// order, the same reads of the file and the same end, whether the records lie whole in the
// buffer or are cut by its blocks, whether the lines have the written shape or come near it, and
// whether the pass ends normally or by an error.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "backends/headless/headless_host.h"
#include "core/run_end.h"
#include "fault_file_layer.h"
#include "log/log_byte_source.h"
#include "log/mileage_log.h"
#include "support/temp_dir.h"

namespace tankora {
namespace {

using testing::FaultFileLayer;
using testing::TrickleFileLayer;
using testing::TempWorkingDir;
using namespace std::string_literals;

struct Pass {
  std::vector<std::uint32_t> figures;
  std::string ending;
  std::vector<std::size_t> reads;
  friend bool operator==(const Pass& a, const Pass& b) {
    return a.figures == b.figures && a.ending == b.ending && a.reads == b.reads;
  }
  // Not compared: how many calls the pass took.
  std::size_t calls = 0;
};

// A whole pass, batch 0 meaning read_record one record at a time. `stop_after` figures end the
// pass by an error of the caller's own, as an overflowing sum ends the first pass.
Pass read_pass(FaultFileLayer& files, std::size_t batch, std::size_t stop_after = SIZE_MAX) {
  HeadlessHost host;
  MileageLog log(host, files);
  Pass pass;
  std::vector<float> figures(std::max<std::size_t>(batch, 1));
  try {
    log.open_for_reading();
    while (!log.end_of_file()) {
      const std::size_t read = batch == 0 ? 1 : log.read_figures(figures);
      ++pass.calls;
      if (batch == 0) figures[0] = log.read_record().figure;
      EXPECT_GE(read, 1u);
      for (std::size_t i = 0; i < read; ++i) {
        if (pass.figures.size() == stop_after) RaiseError(ErrorCode::kOverflow);
        pass.figures.push_back(std::bit_cast<std::uint32_t>(figures[i]));
      }
    }
    log.close();
    pass.ending = "end";
  } catch (const RunEnd& error) {
    pass.ending = "error " + std::to_string(static_cast<int>(error.code()));
  }
  pass.reads = files.read_requests();
  return pass;
}

void expect_same_passes(const std::string& bytes,
                        std::initializer_list<std::size_t> limits = {512, 1, 7, 20}) {
  TempWorkingDir dir;
  dir.write("mileage.dat", bytes);
  for (const std::size_t limit : limits) {
    TrickleFileLayer one_by_one_files(limit);
    const Pass one_by_one = read_pass(one_by_one_files, 0);
    for (const std::size_t batch : {1, 2, 5, 64}) {
      SCOPED_TRACE(::testing::Message() << limit << " bytes per read, batches of " << batch);
      TrickleFileLayer batch_files(limit);
      ASSERT_EQ(read_pass(batch_files, batch), one_by_one);
    }
  }
}

// Lines of the usual shape, as the program writes them, with hand-made ones among them.
std::string random_log(std::mt19937& random, int records) {
  const std::string numbers[] = {"29.5",     "27.27273", "31",        "1234567",   ".125",
                                 "-3",       "0",        "12345678",  "  31.2",    "007.50",
                                 "1.5E-07",  "",         "1e5",       "3\n1",      "99999999.9"};
  const std::string dates[] = {"\"12-21-1998\"", "\"03-05-2001\"", "\"\"", "\"a,b\"",
                               "  \"x\"",        "01-05-1999",     "\"t\tab\"", "\"\x1a\""};
  const std::string endings[] = {"\r\n", "\r\n", "\r\n", "\r\n", "\n", " \r\n", "\r", ",5\r\n"};
  const auto pick = [&](const auto& pieces, int usual) -> const std::string& {
    // Mostly the first `usual` pieces, the plain ones.
    const bool plain = std::uniform_int_distribution<int>(0, 3)(random) != 0;
    const std::size_t last = plain ? static_cast<std::size_t>(usual) - 1 : std::size(pieces) - 1;
    return pieces[std::uniform_int_distribution<std::size_t>(0, last)(random)];
  };
  std::string bytes;
  for (int i = 0; i < records; ++i) bytes += pick(numbers, 8) + "," + pick(dates, 2) + pick(endings, 4);
  return bytes;
}

TEST(MileageBatchReadTest, RandomLogsReadAlikeByBatchesAndOneByOne) {
  std::mt19937 random(2026);
  for (int log = 0; log < 60; ++log) {
    const std::string bytes = random_log(random, std::uniform_int_distribution<int>(1, 120)(random));
    SCOPED_TRACE(bytes);
    expect_same_passes(bytes);
  }
}

// Lines of the written shape and lines one byte away from it, alone and after enough written
// lines that they cross a block boundary somewhere: figures of every length, points at every
// place, values whose single lies next to a halfway point, and the bytes that have rules of
// their own in the field readers.
TEST(MileageBatchReadTest, LinesAtTheEdgesOfTheWrittenShapeReadAlike) {
  const std::string lines[] = {
      "29.5,\"12-21-1998\"\r\n",     "0,\"12-21-1998\"\r\n",       "00000000,\"12-21-1998\"\r\n",
      ".,\"12-21-1998\"\r\n",        "1.,\"12-21-1998\"\r\n",      ".1234567,\"12-21-1998\"\r\n",
      "12345678,\"12-21-1998\"\r\n", "99999999,\"12-21-1998\"\r\n", "123456789,\"12-21-1998\"\r\n",
      "1.2.3,\"12-21-1998\"\r\n",    "16777217,\"12-21-1998\"\r\n", "33554435,\"12-21-1998\"\r\n",
      "2.000000119,\"1-1-1\"\r\n",     ".00000001,\"12-21-1998\"\r\n", "25.32813,\"12/21.1998\"\r\n",
      "29.5,\"12-21-1998\" \r\n",     "29.5 ,\"12-21-1998\"\r\n",    " 29.5,\"12-21-1998\"\r\n",
      "-29.5,\"12-21-1998\"\r\n",     "+29.5,\"12-21-1998\"\r\n",    "29.5,\"12-21-1998\"\n",
      "29.5,\"12-21-199\"\r\n",       "29.5,\"12-21-19988\"\r\n",    "29.5,\"12-21-1998\"\r\r\n",
      "29.5,\"12-21:1998\"\r\n",      "29.5,\"12-21,1998\"\r\n",     "29.5,\"12-21\"1998\"\r\n",
      "2\0009.5,\"12-21\000-1998\"\r\n"s, "29.5,\"12-2\n-1998\"\r\n", "29\n.5,\"12-21-1998\"\r\n",
      "1e5,\"12-21-1998\"\r\n",       "12%,\"12-21-1998\"\r\n",     "&H1F,\"12-21-1998\"\r\n",
      "1e400,\"12-21-1998\"\r\n",     "29.5,\"12-21-1998\"\r\n\r\n", "29.5,\"12-21-1998\"\r\n   ",
      "5,\"12-2\x1a-1998\"\r\n",     "29.5,\"12-21-1998\"\r\n\x1a", "27,\"x\",5\r\n",
      "29.5,\"unclosed\r\n",          ",\"12-21-1998\"\r\n",         "29.5,12-21-1998\r\n",
  };
  for (const std::string& line : lines) {
    SCOPED_TRACE(::testing::PrintToString(line));
    expect_same_passes(line);
    std::string bytes;
    for (int i = 0; i < 30; ++i) {
      bytes += "27.27273,\"12-21-1998\"\r\n";
      if (i % 6 == 0) expect_same_passes(bytes + line + "30,\"03-05-2001\"\r\n");
    }
  }
}

// Every figure of up to four digits with a point at any place, or none, as the appends would
// write them: each must read as the field readers read it.
TEST(MileageBatchReadTest, ShortFiguresReadAsTheFieldReadersReadThem) {
  std::string bytes;
  for (int value = 0; value < 10000; ++value) {
    const std::string digits = std::to_string(value);
    for (std::size_t point = 0; point <= digits.size(); ++point) {
      std::string figure = digits;
      if (point < digits.size()) figure.insert(point, ".");
      bytes += figure + ",\"12-21-1998\"\r\n";
    }
  }
  TempWorkingDir dir;
  dir.write("mileage.dat", bytes);
  FaultFileLayer one_by_one_files;
  FaultFileLayer batch_files;
  const Pass batched = read_pass(batch_files, 64);
  EXPECT_EQ(batched, read_pass(one_by_one_files, 0));
  EXPECT_EQ(batched.ending, "end");
}

TEST(MileageBatchReadTest, EndsAndFaultsComeAtTheSameRecord) {
  std::string plain;
  for (int i = 0; i < 100; ++i) plain += std::to_string(20 + i % 17) + ".3125,\"12-21-1998\"\r\n";
  const std::string cases[] = {
      plain,
      plain + "\x1a" + plain,       // the end mark in the middle of a block
      plain + "\r\n",               // an empty line: "Input past end of file"
      plain + "1e400,\"x\"\r\n",     // "Overflow" from the general reader
      plain.substr(0, 1000),        // a record cut by the end of the file
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes.substr(bytes.size() - 20));
    expect_same_passes(bytes);
  }

  TempWorkingDir dir;
  dir.write("mileage.dat", plain);
  {
    FaultFileLayer files;
    const Pass batched = read_pass(files, 64);
    ASSERT_EQ(batched.figures.size(), 100u);
    // The batches take more than one line each.
    EXPECT_LT(batched.calls, 20u);
  }
  // The caller's own error stops the pass at the same record, after the same reads.
  for (const std::size_t stop_after : {0, 1, 30, 99}) {
    SCOPED_TRACE(stop_after);
    FaultFileLayer one_by_one_files;
    FaultFileLayer batch_files;
    const Pass batched = read_pass(batch_files, 64, stop_after);
    EXPECT_EQ(batched, read_pass(one_by_one_files, 0, stop_after));
    EXPECT_EQ(batched.ending, "error " + std::to_string(static_cast<int>(ErrorCode::kOverflow)));
  }
  // A read that fails on the way: the same error after the same figures.
  for (const int skip : {0, 1, 3}) {
    SCOPED_TRACE(skip);
    TrickleFileLayer one_by_one_files(512);
    TrickleFileLayer batch_files(512);
    one_by_one_files.fail(FileOperation::kRead, EIO, skip);
    batch_files.fail(FileOperation::kRead, EIO, skip);
    const Pass batched = read_pass(batch_files, 64);
    EXPECT_EQ(batched, read_pass(one_by_one_files, 0));
    EXPECT_NE(batched.ending, "end");
  }
}

// The block's end cuts a line at every place in turn: a line cut within its figure, after its
// comma, inside its date or in its line end has the next block read before its bytes are taken,
// with the same reads and the same errors, whether the file goes on, ends at the cut or has the
// end mark there, and when the read of the next block fails.
TEST(MileageBatchReadTest, LinesCutByTheBlockAtEveryPlaceReadAlike) {
  std::string lines;
  for (int i = 0; i < 40; ++i) {
    lines += (i % 3 == 0 ? "31.5" : std::to_string(20 + i % 17) + ".27273") + ",\"12-21-1998\"\r\n";
  }
  for (std::size_t pad = 0; pad < 24; ++pad) {
    // A first line of its own length moves the cut through the lines after it.
    const std::string bytes = "29.5,\"" + std::string(pad, 'x') + "\"\r\n" + lines;
    SCOPED_TRACE(::testing::Message() << pad << " bytes of padding");
    for (const std::string& cut : {bytes, bytes.substr(0, 512), bytes.substr(0, 512) + "\x1a" +
                                   bytes.substr(512)}) {
      expect_same_passes(cut);
    }
    TempWorkingDir dir;
    dir.write("mileage.dat", bytes);
    FaultFileLayer one_by_one_files;
    FaultFileLayer batch_files;
    one_by_one_files.fail(FileOperation::kRead, EIO, 1);
    batch_files.fail(FileOperation::kRead, EIO, 1);
    const Pass batched = read_pass(batch_files, 64);
    EXPECT_EQ(batched, read_pass(one_by_one_files, 0));
    EXPECT_NE(batched.ending, "end");
  }

  // Records with no line ends: a rest that holds a whole record and the start of the next is
  // not joined, since that record is handled before the next block is read, and an error of the
  // caller's own there comes before the read.
  std::string unended;
  for (int i = 0; i < 100; ++i) unended += "27,\"x\",";
  TempWorkingDir dir;
  dir.write("mileage.dat", unended);
  for (std::size_t stop_after = 70; stop_after < 76; ++stop_after) {
    SCOPED_TRACE(stop_after);
    FaultFileLayer one_by_one_files;
    FaultFileLayer batch_files;
    EXPECT_EQ(read_pass(batch_files, 64, stop_after), read_pass(one_by_one_files, 0, stop_after));
  }
}

// Logs longer than one read ahead, the full reads of the file cutting them where the read-ahead
// ends and 512-byte reads at every block: a line cut at each of its places, the end mark at
// every offset near the cut, and a line longer than a whole read ahead.
TEST(MileageBatchReadTest, ReadAheadBoundariesReadAlike) {
  constexpr std::size_t kAhead = LogByteSource::kReadAhead;
  std::string lines;
  for (int i = 0; lines.size() < kAhead + 100; ++i) {
    lines += (i % 3 == 0 ? "31.5" : std::to_string(20 + i % 17) + ".27273") + ",\"12-21-1998\"\r\n";
  }
  for (std::size_t pad = 0; pad < 24; ++pad) {
    SCOPED_TRACE(::testing::Message() << pad << " bytes of padding");
    const std::string bytes = "29.5,\"" + std::string(pad, 'x') + "\"\r\n" + lines;
    expect_same_passes(bytes, {kAhead, 512});
    expect_same_passes(bytes.substr(0, kAhead), {kAhead});
  }
  for (std::size_t mark = kAhead - 30; mark <= kAhead + 30; ++mark) {
    SCOPED_TRACE(::testing::Message() << "the end mark at " << mark);
    std::string bytes = lines;
    bytes[mark] = '\x1a';
    expect_same_passes(bytes, {kAhead});
  }
  // Near the 512-byte blocks as well, read a block at a time.
  for (std::size_t mark = 1000; mark <= 1060; ++mark) {
    std::string bytes = lines.substr(0, 4000);
    bytes[mark] = '\x1a';
    expect_same_passes(bytes, {512});
  }
  // A figure of leading zeros and a date, each longer than a read ahead, among written lines.
  const std::string long_line = std::string(kAhead + 300, '0') + "29.5,\"" +
                                std::string(kAhead + 5, 'd') + "\"\r\n";
  expect_same_passes(lines.substr(0, 2000) + long_line + lines.substr(0, 2000), {kAhead, 512});
}

}  // namespace
}  // namespace tankora
