// What a standard stream is, and whether it counts as redirected under each display's rule.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "backends/system/standard_streams.h"

namespace tankora {
namespace {

// A pseudo-terminal pair; `side` is the terminal a program would have as its stream.
struct Pty {
  Pty() {
    main = posix_openpt(O_RDWR | O_NOCTTY);
    if (main >= 0 && grantpt(main) == 0 && unlockpt(main) == 0) name = ptsname(main);
  }
  ~Pty() {
    if (main >= 0) close(main);
  }
  int main = -1;
  const char* name = nullptr;
};

TEST(StandardStreams, KindsOfStreams) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(stream_kind(fileno(file)), StreamKind::kFileOrPipe);
  std::fclose(file);

  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  EXPECT_EQ(stream_kind(pipe_ends[0]), StreamKind::kFileOrPipe);
  EXPECT_EQ(stream_kind(pipe_ends[1]), StreamKind::kFileOrPipe);
  close(pipe_ends[0]);
  close(pipe_ends[1]);

  const int null = open("/dev/null", O_RDWR);
  ASSERT_GE(null, 0);
  EXPECT_EQ(stream_kind(null), StreamKind::kOther);
  close(null);

  int sockets[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
  EXPECT_EQ(stream_kind(sockets[0]), StreamKind::kOther);
  close(sockets[0]);
  close(sockets[1]);

  int spare = dup(0);
  ASSERT_GE(spare, 0);
  close(spare);
  EXPECT_EQ(stream_kind(spare), StreamKind::kClosed);
}

// A terminal is the terminal only when it is the process's controlling one: a terminal opened
// without becoming it is another device. A child in a session of its own takes the terminal as
// its controlling terminal and then sees it as the terminal, through its own name and /dev/tty.
TEST(StandardStreams, OnlyTheControllingTerminalIsTheTerminal) {
  Pty pty;
  if (pty.name == nullptr) GTEST_SKIP() << "no pseudo-terminal to be had";
  const int other = open(pty.name, O_RDWR | O_NOCTTY);
  ASSERT_GE(other, 0);
  EXPECT_EQ(stream_kind(other), StreamKind::kOther);
  close(other);

  enum : int { kBoth = 0, kNotControlling = 10, kTtyNotTheTerminal = 11, kSetUpFailed = 12 };
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    if (setsid() == -1) _exit(kSetUpFailed);
    const int side = open(pty.name, O_RDWR);  // the first terminal a session leader opens
    if (side < 0) _exit(kSetUpFailed);
    if (stream_kind(side) != StreamKind::kTheTerminal) _exit(kNotControlling);
    const int tty = open("/dev/tty", O_RDWR);
    if (tty < 0 || stream_kind(tty) != StreamKind::kTheTerminal) _exit(kTtyNotTheTerminal);
    _exit(kBoth);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kBoth);
}

TEST(StandardStreams, EachDisplaysRule) {
  struct Case {
    StreamKind kind;
    bool in_the_terminal;  // redirected under kNotTheTerminal
    bool in_the_window;    // redirected under kFileOrPipe
  };
  const Case cases[] = {
      {StreamKind::kTheTerminal, false, false},
      {StreamKind::kFileOrPipe, true, true},
      {StreamKind::kOther, true, false},
      {StreamKind::kClosed, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    EXPECT_EQ(counts_as_redirected(c.kind, RedirectionRule::kNotTheTerminal), c.in_the_terminal);
    EXPECT_EQ(counts_as_redirected(c.kind, RedirectionRule::kFileOrPipe), c.in_the_window);
  }
}

}  // namespace
}  // namespace tankora
