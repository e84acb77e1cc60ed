// Signals that end the process give the terminal back first: the process dies by the signal,
// and its terminal has the settings of before and has been sent the bytes that leave the
// program's screen. Each case runs in a child process with a pseudo-terminal of its own.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>
#include <cstdlib>
#include <string>

#include "backends/terminal/session/terminal_session.h"
#include "backends/terminal/session/tty_modes.h"
#include "support/pseudo_terminal.h"
#include "support/unavailable.h"

namespace tankora {
namespace {

bool same_settings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(std::begin(a.c_cc), std::end(a.c_cc), b.c_cc);
}

bool ends_with(const std::string& text, std::string_view end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// How the child meets its end once the session is open.
void raise_it(int signal_number) { std::raise(signal_number); }
void fault(int) { __builtin_trap(); }  // a real fault: an illegal instruction
void abort_it(int) { std::abort(); }
volatile bool deeper = true;  // always; the compiler cannot know
int overflow_depth(volatile int* previous) {
  if (!deeper) return 0;
  volatile int here[256] = {};
  here[0] = previous != nullptr ? previous[0] + 1 : 0;
  return overflow_depth(here) + here[1];
}
void overflow_stack(int) { std::exit(overflow_depth(nullptr)); }

TEST(TerminalSessionSignals, EndingAndCrashSignalsGiveTheTerminalBack) {
  const struct {
    const char* name;
    int signal_number;
    void (*end)(int);
  } rows[] = {
      {"SIGTERM", SIGTERM, raise_it},   {"SIGHUP", SIGHUP, raise_it},
      {"SIGQUIT", SIGQUIT, raise_it},   {"SIGINT", SIGINT, raise_it},
      {"SIGUSR1", SIGUSR1, raise_it},   {"SIGUSR2", SIGUSR2, raise_it},
      {"SIGALRM", SIGALRM, raise_it},   {"SIGVTALRM", SIGVTALRM, raise_it},
      {"SIGPROF", SIGPROF, raise_it},   {"SIGXCPU", SIGXCPU, raise_it},
      {"SIGRTMIN+3", SIGRTMIN + 3, raise_it},
      {"SIGSEGV", SIGSEGV, raise_it},   {"SIGBUS", SIGBUS, raise_it},
      {"SIGFPE", SIGFPE, raise_it},     {"SIGILL", SIGILL, raise_it},
      {"SIGTRAP", SIGTRAP, raise_it},   {"SIGSYS", SIGSYS, raise_it},
      {"SIGABRT", SIGABRT, raise_it},
      {"abort()", SIGABRT, abort_it},
      {"illegal instruction", SIGILL, fault},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    PseudoTerminal pty;
    if (!pty.ok()) TANKORA_UNAVAILABLE("no pseudo-terminal available");
    termios before{};
    ASSERT_EQ(::tcgetattr(pty.terminal(), &before), 0);
    EXPECT_EXIT(
        {
          const auto modes = TtyModes::capture(pty.terminal());
          if (!modes || !begin_terminal_session(*modes)) std::_Exit(2);
          row.end(row.signal_number);
          std::_Exit(3);
        },
        ::testing::KilledBySignal(row.signal_number), "");
    termios after{};
    ASSERT_EQ(::tcgetattr(pty.terminal(), &after), 0);
    EXPECT_TRUE(same_settings(before, after));
    const std::string output = pty.output(50);
    EXPECT_EQ(output.rfind(TtyModes::kEnterBytes, 0), 0u) << output;
    EXPECT_TRUE(ends_with(output, TtyModes::kLeaveBytes)) << output;
  }
}

TEST(TerminalSessionSignals, StackOverflowIsCaughtOnTheSignalStack) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reports stack overflows itself";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "the address sanitizer reports stack overflows itself";
#endif
#endif
  PseudoTerminal pty;
  if (!pty.ok()) TANKORA_UNAVAILABLE("no pseudo-terminal available");
  termios before{};
  ASSERT_EQ(::tcgetattr(pty.terminal(), &before), 0);
  EXPECT_EXIT(
      {
        const auto modes = TtyModes::capture(pty.terminal());
        if (!modes || !begin_terminal_session(*modes)) std::_Exit(2);
        overflow_stack(0);
      },
      ::testing::KilledBySignal(SIGSEGV), "");
  termios after{};
  ASSERT_EQ(::tcgetattr(pty.terminal(), &after), 0);
  EXPECT_TRUE(same_settings(before, after));
  EXPECT_TRUE(ends_with(pty.output(50), TtyModes::kLeaveBytes));
}

// A terminal that stopped reading (a frozen emulator, a stalled link): the frame being written
// can never go out, and an ending signal must still end the run within a second, with the
// terminal's settings given back. The signals are held while the bytes go out, so a signal
// sent at any moment of the write takes effect only once the write waits for room: the case
// is the frozen one whenever it is sent.
TEST(TerminalSessionSignals, AnEndingSignalEndsARunWhoseTerminalStoppedReading) {
  for (const int signal_number : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(signal_number);
    PseudoTerminal pty;
    if (!pty.ok()) TANKORA_UNAVAILABLE("no pseudo-terminal available");
    termios before{};
    ASSERT_EQ(::tcgetattr(pty.terminal(), &before), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const auto modes = TtyModes::capture(pty.terminal());
      if (!modes || !begin_terminal_session(*modes)) std::_Exit(2);
      // Far more than a pseudo-terminal holds unread.
      write_to_session(pty.terminal(), std::string(4 << 20, 'x'));
      std::_Exit(3);
    }
    // The frame has begun to go out: the terminal has bytes to read that nobody reads.
    int readable = 0;
    while (::ioctl(pty.master(), FIONREAD, &readable) == 0 && readable <= 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_GT(readable, 0);
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_EQ(::kill(child, signal_number), 0);
    int status = 0;
    pid_t ended = 0;
    while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() - sent < std::chrono::seconds(1)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (ended == 0) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      ADD_FAILURE() << "the run did not end within a second of the signal";
      continue;
    }
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
    termios after{};
    ASSERT_EQ(::tcgetattr(pty.terminal(), &after), 0);
    EXPECT_TRUE(same_settings(before, after));
  }
}

// A frame that goes out whole while signals come: the frame arrives complete and in order,
// and the run goes on.
TEST(TerminalSessionSignals, AFrameGoesOutWholeAsTheTerminalReadsSlowly) {
  PseudoTerminal pty;
  if (!pty.ok()) TANKORA_UNAVAILABLE("no pseudo-terminal available");
  std::string frame;
  for (int i = 0; i < 200'000; ++i) frame += static_cast<char>('a' + i % 26);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const auto modes = TtyModes::capture(pty.terminal());
    if (!modes || !begin_terminal_session(*modes)) std::_Exit(2);
    write_to_session(pty.terminal(), frame);
    end_terminal_session();
    std::_Exit(0);
  }
  std::string output;
  char buffer[4096];
  for (;;) {
    pollfd in{pty.master(), POLLIN, 0};
    if (::poll(&in, 1, 2000) <= 0) break;
    const ssize_t n = ::read(pty.master(), buffer, sizeof buffer);
    if (n <= 0) break;
    output.append(buffer, static_cast<std::size_t>(n));
    if (output.size() < frame.size()) ::kill(child, SIGWINCH);  // a redraw request meanwhile
    if (ends_with(output, TtyModes::kLeaveBytes)) break;
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const std::string expected =
      std::string(TtyModes::kEnterBytes) + frame + std::string(TtyModes::kLeaveBytes);
  EXPECT_EQ(output.size(), expected.size());
  EXPECT_TRUE(output == expected);
}

TEST(TerminalSessionSignals, AnIgnoredSignalStaysIgnored) {
  PseudoTerminal pty;
  if (!pty.ok()) TANKORA_UNAVAILABLE("no pseudo-terminal available");
  EXPECT_EXIT(
      {
        std::signal(SIGHUP, SIG_IGN);  // as nohup starts a program
        const auto modes = TtyModes::capture(pty.terminal());
        if (!modes || !begin_terminal_session(*modes)) std::_Exit(2);
        std::raise(SIGHUP);
        end_terminal_session();
        std::_Exit(std::signal(SIGHUP, SIG_DFL) == SIG_IGN ? 0 : 4);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tankora
