#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "backends/headless/headless_host.h"
#include "log/mileage_log.h"
#include "log_test_support.h"
#include "support/temp_dir.h"

namespace tankora {
namespace {

using testing::error_of;
using testing::read_all;
using testing::TempWorkingDir;

// A child process that appends one record once the start pipe's write end closes everywhere,
// and exits 0 only if the append went through. It never returns into the test framework, and
// an alarm ends it should it ever hang.
pid_t start_appender(const int start[2], int day, int ready_fd = -1) {
  const pid_t child = fork();
  if (child != 0) return child;
  alarm(60);
  if (ready_fd != -1 && write(ready_fd, "r", 1) != 1) _exit(2);
  if (start != nullptr) {
    close(start[1]);
    char go = 0;
    if (read(start[0], &go, 1) < 0) _exit(2);
  }
  HeadlessHost host;
  host.set_date({1998, 12, day});
  MileageLog log(host);
  const auto error = error_of([&] { log.append_record(static_cast<float>(day)); });
  _exit(error ? 1 : 0);
}

// Whether the process has the file open. An append opens the log and then takes its lock, so
// while another run holds the lock, a child with the log open is at the lock (it asks for it
// again and again without blocking, so the kernel's lock list does not show it waiting).
bool has_open(pid_t pid, const std::filesystem::path& file) {
  const std::filesystem::path wanted = std::filesystem::canonical(file);
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    std::error_code link_error;
    if (std::filesystem::read_symlink(entry.path(), link_error) == wanted) return true;
  }
  return false;
}

bool exited_cleanly(pid_t child) {
  int status = 0;
  return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(MileageConcurrency, EightRunsAppendingAtOnceEachAddAWholeRecord) {
  TempWorkingDir dir;
  dir.write("mileage.dat", "30,\"01-05-1999\"\r\n\x1A");
  int start[2];
  ASSERT_EQ(pipe(start), 0);
  std::vector<pid_t> children;
  for (int day = 1; day <= 8; ++day) children.push_back(start_appender(start, day));
  // Closing the write end lets every child through at the same moment.
  close(start[1]);
  close(start[0]);
  for (const pid_t child : children) EXPECT_TRUE(exited_cleanly(child));

  HeadlessHost host;
  MileageLog log(host);
  const auto records = read_all(log);
  ASSERT_EQ(records.size(), 9U);
  std::vector<int> days;
  for (std::size_t i = 1; i < records.size(); ++i) {
    const int day = static_cast<int>(records[i].figure);
    days.push_back(day);
    EXPECT_EQ(records[i].date, "12-" + std::string(day < 10 ? "0" : "") + std::to_string(day) + "-1998");
  }
  std::sort(days.begin(), days.end());
  EXPECT_EQ(days, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(dir.read("mileage.dat").size(), 17U + 8U * 16U);
}

TEST(MileageConcurrency, AnAppendWaitsWhileAnotherRunHoldsTheLock) {
  TempWorkingDir dir;
  const std::string before = "30,\"01-05-1999\"\r\n";
  dir.write("mileage.dat", before);
  const int held = open("mileage.dat", O_RDWR | O_CLOEXEC);
  ASSERT_NE(held, -1);
  ASSERT_EQ(flock(held, LOCK_EX), 0);

  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = start_appender(nullptr, 7, ready[1]);
  char signal = 0;
  ASSERT_EQ(read(ready[0], &signal, 1), 1);
  // Until the child has the log open (it is then at the lock), or ends without waiting.
  bool waiting = false;
  for (const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
       !waiting && std::chrono::steady_clock::now() < give_up;) {
    waiting = has_open(child, "mileage.dat");
    if (!waiting && waitpid(child, nullptr, WNOHANG) != 0) break;
    if (!waiting) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(waiting) << "the append did not reach the lock";
  EXPECT_EQ(waitpid(child, nullptr, WNOHANG), 0) << "the append did not wait for the lock";
  EXPECT_EQ(dir.read("mileage.dat"), before) << "written while another run held the lock";

  flock(held, LOCK_UN);
  close(held);
  EXPECT_TRUE(exited_cleanly(child));
  EXPECT_EQ(dir.read("mileage.dat"), before + "7,\"12-07-1998\"\r\n");
  close(ready[0]);
  close(ready[1]);
}

TEST(MileageConcurrency, ReadingTakesNoLock) {
  TempWorkingDir dir;
  dir.write("mileage.dat", "30,\"01-05-1999\"\r\n");
  const int held = open("mileage.dat", O_RDWR | O_CLOEXEC);
  ASSERT_NE(held, -1);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  HeadlessHost host;
  MileageLog log(host);
  EXPECT_EQ(read_all(log).size(), 1U);
  close(held);
}

}  // namespace
}  // namespace tankora
