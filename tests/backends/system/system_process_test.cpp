// The process services of a real run: closed standard streams.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "backends/system/system_process.h"

namespace tankora {
namespace {

// A closed standard input is redirected in the terminal (and reads as an empty input) but no
// input given with the window; /dev/null stands under its number, so that a file opened later
// cannot be taken for it. Checked in a child, whose streams may be closed.
TEST(SystemProcess, AClosedStandardInputIsHeldByDevNull) {
  enum : int { kAsTold = 0, kTerminalRule = 10, kWindowRule = 11, kNotHeld = 12, kRead = 13 };
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    close(STDIN_FILENO);
    SystemProcess process;
    if (process.stdin_redirected()) _exit(kWindowRule);  // the rule until told otherwise
    process.follow_rule(RedirectionRule::kNotTheTerminal);
    if (!process.stdin_redirected()) _exit(kTerminalRule);
    struct stat info {};
    if (fstat(STDIN_FILENO, &info) != 0 || !S_ISCHR(info.st_mode)) _exit(kNotHeld);
    if (process.read_stdin_byte().has_value()) _exit(kRead);
    _exit(kAsTold);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kAsTold);
}

}  // namespace
}  // namespace tankora
