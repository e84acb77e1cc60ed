#include "backends/serve/served_append.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>

#include "backends/headless/headless_host.h"
#include "log/mileage_log.h"
#include "support/temp_dir.h"

namespace tankora {
namespace {

using testing::TempWorkingDir;

TEST(ServedRecord, ReadsTheFigureAndDateAPageSends) {
  struct Case {
    std::string_view body;
    float figure;
    CalendarDate date;
  };
  const Case cases[] = {
      {"figure=29.5&date=1998-12-21", 29.5F, {1998, 12, 21}},
      {"date=2001-03-05&figure=30", 30.0F, {2001, 3, 5}},
      // A script writes a single's value as the shortest double that reads back to it.
      {"figure=33.33333206176758&date=2024-02-29", 100.0F / 3.0F, {2024, 2, 29}},
      {"figure=0.10000000149011612&date=2000-02-29", 0.1F, {2000, 2, 29}},
      {"figure=1e-7&date=2027-01-04", 1e-7F, {2027, 1, 4}},
      {"figure=1.5e-7&date=2027-01-04", 1.5e-7F, {2027, 1, 4}},
      {"figure=12345678&date=2027-01-04", 12345678.0F, {2027, 1, 4}},
      {"figure=-0.25&date=2027-01-04", -0.25F, {2027, 1, 4}},
      {"figure=3.4028234663852886e+38&date=2027-01-04", 3.4028234663852886e+38F, {2027, 1, 4}},
      {"figure=0&date=0001-01-01", 0.0F, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.body));
    std::string problem;
    const std::optional<ServedRecord> record = read_served_record(c.body, problem);
    ASSERT_TRUE(record) << problem;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(record->figure), std::bit_cast<std::uint32_t>(c.figure));
    EXPECT_EQ(record->date.year, c.date.year);
    EXPECT_EQ(record->date.month, c.date.month);
    EXPECT_EQ(record->date.day, c.date.day);
  }
}

TEST(ServedRecord, RefusesAnythingElseWithAReason) {
  const std::string_view bodies[] = {
      "", "figure=29.5", "date=2027-01-04", "figure=29.5&date=2027-01-04&extra=1",
      "figure=29.5&figure=30&date=2027-01-04", "figure&date=2027-01-04",
      "figure=29.5&date=2027-01-04&", "Figure=29.5&date=2027-01-04",
      // Figures that are not numbers, or not finite singles.
      "figure=abc&date=2027-01-04", "figure=&date=2027-01-04", "figure=NaN&date=2027-01-04",
      "figure=Infinity&date=2027-01-04", "figure=1e39&date=2027-01-04",
      "figure=29.5.1&date=2027-01-04", "figure=29,5&date=2027-01-04",
      "figure=+29.5&date=2027-01-04", "figure=%32%39&date=2027-01-04",
      "figure=29.5x&date=2027-01-04", "figure=1e&date=2027-01-04", "figure=.&date=2027-01-04",
      "figure=&H1F&date=2027-01-04", "figure= 29.5&date=2027-01-04",
      // Dates that are not calendar days.
      "figure=29.5&date=2027-02-29", "figure=29.5&date=1900-02-29", "figure=29.5&date=2027-13-01",
      "figure=29.5&date=2027-00-10", "figure=29.5&date=2027-04-31", "figure=29.5&date=0000-01-01",
      "figure=29.5&date=12-21-1998", "figure=29.5&date=2027-1-4", "figure=29.5&date=2027-01-04x",
      "figure=29.5&date=\"x\"",
  };
  for (const std::string_view body : bodies) {
    SCOPED_TRACE(std::string(body));
    std::string problem;
    EXPECT_FALSE(read_served_record(body, problem));
    EXPECT_FALSE(problem.empty());
  }
}

// The served append writes exactly what a native run's append writes for the same figure and
// date, after what the file held, through the same append point.
TEST(ServedAppend, WritesTheBytesOfANativeRun) {
  const float figures[] = {29.5F, 100.0F / 3.0F, 12345678.0F, -0.25F, 1e-8F};
  TempWorkingDir served;
  TempWorkingDir native;
  for (TempWorkingDir* dir : {&served, &native}) {
    // A hand-edited end: a 1A byte, which the append overwrites.
    dir->write("mileage.dat", std::string("30,\"01-05-1999\"\r\n\x1A", 18));
  }
  for (const float figure : figures) {
    std::filesystem::current_path(served.path());
    EXPECT_EQ(append_served_record(ServedRecord{figure, {2027, 1, 4}}), std::nullopt);
    std::filesystem::current_path(native.path());
    HeadlessHost process;
    process.set_date({2027, 1, 4});
    MileageLog(process).append_record(figure);
  }
  EXPECT_EQ(served.read("mileage.dat"), native.read("mileage.dat"));
  EXPECT_TRUE(served.read("mileage.dat").starts_with("30,\"01-05-1999\"\r\n29.5,\"01-04-2027\"\r\n"));
}

TEST(ServedAppend, TellsWhyAFailedAppendWroteNothing) {
  TempWorkingDir dir;
  std::filesystem::create_directory(dir.path() / "mileage.dat");
  const std::optional<AppendFailure> failure =
      append_served_record(ServedRecord{30, {2027, 1, 4}});
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->code, ErrorCode::kPathFileAccessError);
  EXPECT_TRUE(failure->reason.starts_with("Path/File access error: ")) << failure->reason;
  EXPECT_NE(failure->reason.find("mileage.dat"), std::string::npos) << failure->reason;
  EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "mileage.dat"));
}

}  // namespace
}  // namespace tankora
