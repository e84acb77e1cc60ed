// Which standard streams count as redirected.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

#include "backends/system/standard_streams.h"

namespace tankora {
namespace {

TEST(StandardStreams, FilesAndPipesAreRedirectionsTerminalsDevicesAndSocketsAreNot) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(counts_as_redirected(fileno(file)));
  std::fclose(file);

  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  EXPECT_TRUE(counts_as_redirected(pipe_ends[0]));
  EXPECT_TRUE(counts_as_redirected(pipe_ends[1]));
  close(pipe_ends[0]);
  close(pipe_ends[1]);

  // A desktop start: /dev/null for input, a log socket for output.
  const int null = open("/dev/null", O_RDWR);
  ASSERT_GE(null, 0);
  EXPECT_FALSE(counts_as_redirected(null));
  close(null);
  int sockets[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
  EXPECT_FALSE(counts_as_redirected(sockets[0]));
  close(sockets[0]);
  close(sockets[1]);

  const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
  if (terminal >= 0 && grantpt(terminal) == 0 && unlockpt(terminal) == 0) {
    const int side = open(ptsname(terminal), O_RDWR | O_NOCTTY);
    ASSERT_GE(side, 0);
    EXPECT_FALSE(counts_as_redirected(side));
    close(side);
  }
  if (terminal >= 0) close(terminal);

  // A closed stream has nothing to read from.
  int spare = dup(0);
  ASSERT_GE(spare, 0);
  close(spare);
  EXPECT_FALSE(counts_as_redirected(spare));
}

}  // namespace
}  // namespace tankora
