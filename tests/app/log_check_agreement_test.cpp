// The check of a log handed in and a whole run of the program on the same file agree: the check
// takes exactly the files a run reads with its trip, and refuses the others with the run's own
// message.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/log_check.h"
#include "app/main_routine.h"
#include "backends/headless/headless_host.h"
#include "backends/headless/key_script.h"
#include "core/messages.h"
#include "support/headless_run.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"

namespace tankora {
namespace {

using Problem = LogVerdict::Problem;

// What a run on the file showed: the message of the error it stopped with, or its record count.
struct RunSeen {
  std::optional<std::string> error;
  int records = 0;
};

constexpr const char* kReportTail = " in module TANKORA";

// One whole run with the trial's trip (300 miles on 10 gallons, 30 mpg), stopped at the quit
// prompt or at the error report's key wait.
RunSeen run_once() {
  HeadlessHost host;
  for (const char* token : {"text: ", "text:g", "text:300", "enter", "text:10", "enter"}) {
    const std::optional<std::vector<HostKey>> keys = parse_key_token(token);
    if (!keys) ADD_FAILURE() << token;
    for (const HostKey& key : keys.value_or(std::vector<HostKey>{})) host.press(key);
  }
  EXPECT_EQ(testing::run_headless(host, main_routine), testing::kKeysRanOut);
  const Surface screen = host.screen_when_keys_ran_out().value_or(Surface());
  RunSeen seen;
  for (int row = 1; row <= 25; ++row) {
    const std::string text = row_text(screen, row);
    if (const std::size_t at = text.find(kReportTail); at != std::string::npos) {
      seen.error = text.substr(0, at);
      return seen;
    }
  }
  const std::string count = row_text(screen, 23).substr(32);
  EXPECT_EQ(count.substr(0, 17), "Number of records") << row_text(screen, 23);
  // A count too wide for its picture is printed whole after a "%".
  std::string digits = count.substr(17);
  digits.erase(0, digits.find_first_not_of(" %"));
  seen.records = std::stoi(digits);
  return seen;
}

struct Case {
  const char* name;
  std::string bytes;
  Problem problem;           // what both say
  const char* message;       // the run's message, for kRunError
};

std::string records(int count) {
  std::string log;
  log.reserve(static_cast<std::size_t>(count) * 17);
  for (int i = 0; i < count; ++i) log += "30,\"12-21-1998\"\r\n";
  return log;
}

TEST(LogCheckAgreement, TheCheckTakesWhatARunReadsAndRefusesWithTheRunsMessage) {
  const Case cases[] = {
      {"as written", records(2), Problem::kNone, nullptr},
      {"a byte-order mark", "\xEF\xBB\xBF" "30,\"12-21-1998\"\r\n", Problem::kNone, nullptr},
      // The trip overwrites the line after the mark, and the rest reads on after it.
      {"Ctrl-Z between lines", records(2) + "\x1A" + records(2), Problem::kNone, nullptr},
      {"Ctrl-Z inside a line", records(1) + "30,\"12-\x1A" "21-1998\"\r\n", Problem::kRunError,
       "Input past end of file"},
      {"an empty line", records(1) + "\r\n" + records(1), Problem::kRunError,
       "Input past end of file"},
      {"LF lines", "29.5,\"12-21-2026\"\n31.2,\"12-22-2026\"\n", Problem::kNone, nullptr},
      {"a missing date", records(1) + "31\r\n", Problem::kRunError, "Input past end of file"},
      {"a huge figure field", std::string(1 << 20, '9') + ",\"12-21-1998\"\r\n",
       Problem::kRunError, "Overflow"},
      {"a huge date field", "30,\"" + std::string(1 << 20, 'd') + "\"\r\n", Problem::kNone,
       nullptr},
      {"an end mark too far back", records(1) + "\x1A" + std::string(200, ' '),
       Problem::kTripNotRead, nullptr},
      {"two million records", records(2'000'000), Problem::kNone, nullptr},
  };
  HeadlessHost process;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempWorkingDir dir;
    std::filesystem::create_directory("upload");
    dir.write("upload/mileage.dat", c.bytes);
    const LogVerdict verdict = check_log_in(dir.path() / "upload", process);

    dir.write("mileage.dat", c.bytes);
    const RunSeen first = run_once();
    EXPECT_EQ(verdict.problem, c.problem);
    if (c.problem == Problem::kRunError) {
      ASSERT_TRUE(first.error.has_value());
      EXPECT_EQ(*first.error, c.message);
      EXPECT_EQ(message_text(verdict.error), *first.error);
      continue;
    }
    ASSERT_FALSE(first.error.has_value()) << *first.error;
    // The next run shows the trip only when the first run's trip was read.
    const RunSeen second = run_once();
    ASSERT_FALSE(second.error.has_value());
    const bool trip_read = second.records == first.records + 1;
    EXPECT_EQ(trip_read, c.problem == Problem::kNone);
    if (trip_read) {
      EXPECT_EQ(verdict.records + 1, static_cast<std::size_t>(first.records));
    }
  }
}

}  // namespace
}  // namespace tankora
