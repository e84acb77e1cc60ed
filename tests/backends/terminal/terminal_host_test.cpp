/*
 * Drives the terminal host through a pseudo-terminal: a test types bytes, resizes or hangs up at
 * one end and compares what the host writes there byte for byte. Reading the output also empties
 * it, so a test reads once to drop earlier bytes before the step it checks. A resize made after an
 * earlier one or once the display is open is followed by a raised SIGWINCH, and the host acts on
 * it at its next call.
 */
#include "backends/terminal/terminal_host.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "backends/terminal/session/terminal_probe.h"
#include "backends/terminal/session/tty_modes.h"
#include "screen/font.h"
#include "screen/surface.h"
#include "support/pseudo_terminal.h"
#include "support/raised_error.h"
#include "support/unavailable.h"
#include "support/screen_text.h"

namespace tankora {
namespace {

// Compares field by field, so padding in the structure cannot matter; line speeds are left out.
bool same_settings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(std::begin(a.c_cc), std::end(a.c_cc), b.c_cc);
}

// The death test runs its body in a child process, so the new session and the exit leave the test
// run alone; exit code 0 stands for a null host.
TEST(MakeTerminalHost, NoControllingTerminalGivesNoHost) {
  // A new session has no controlling terminal, so /dev/tty cannot be opened.
  EXPECT_EXIT(
      {
        ::setsid();
        std::exit(make_terminal_host().host == nullptr ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

class TerminalHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!pty_.ok()) TANKORA_UNAVAILABLE("no pseudo-terminal available");
    terminal_fd_ = pty_.take_terminal();
    // Taken before the host exists, as the baseline that restoring must return to.
    ASSERT_EQ(::tcgetattr(terminal_fd_, &start_), 0);
    host_ = std::make_unique<TerminalHost>(terminal_fd_);
    surface_.set_up_display();
  }
  termios settings() const {
    termios now{};
    ::tcgetattr(terminal_fd_, &now);
    return now;
  }

  PseudoTerminal pty_;
  int terminal_fd_ = -1;
  termios start_{};
  // Declared after pty_ and so destroyed before it.
  std::unique_ptr<TerminalHost> host_;
  Surface surface_;
};

TEST_F(TerminalHostTest, OpensRawAndGivesEverythingBack) {
  ASSERT_TRUE(host_->open_display());
  const termios raw = settings();
  // With ISIG off, Ctrl-C arrives as byte 3 instead of raising a signal; with ICRNL off, a
  // carriage return stays distinct from a newline.
  EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(raw.c_iflag & (IXON | ICRNL), 0u);
  // The queries follow; this terminal answers none of them.
  EXPECT_EQ(pty_.output(), std::string(TtyModes::kEnterBytes) + std::string(kPictureQueries));

  host_->restore_display();
  EXPECT_TRUE(same_settings(settings(), start_));
  EXPECT_EQ(pty_.output(), TtyModes::kLeaveBytes);
  host_->restore_display();  // a second time changes nothing and writes nothing
  EXPECT_EQ(pty_.output(), "");
  EXPECT_TRUE(same_settings(settings(), start_));
}

TEST_F(TerminalHostTest, PresentsChangedFramesOnly) {
  ASSERT_TRUE(host_->open_display());
  pty_.output();
  put_text(surface_, 5, 32, "Tankora 4.4");
  host_->present(surface_);
  // The screen has just been cleared, so the blank between the words is stepped over with a cursor
  // move instead of written.
  EXPECT_EQ(pty_.output(), "\x1b[m\x1b[2J\x1b[5;32HTankora\x1b[C4.4");
  host_->present(surface_);
  EXPECT_EQ(pty_.output(), "");
  put_text(surface_, 5, 32, "t");
  host_->present(surface_);
  EXPECT_EQ(pty_.output(), "\x1b[5;32Ht");
}

TEST_F(TerminalHostTest, DeliversKeysAndTellsALoneEscByItsTimeout) {
  ASSERT_TRUE(host_->open_display());
  EXPECT_FALSE(host_->key_waiting());
  pty_.type("\x1b[A" "g\x03");
  EXPECT_TRUE(host_->key_waiting());
  EXPECT_EQ(host_->next_key(), HostKey::key(NamedKey::kUp));
  EXPECT_EQ(host_->next_key(), HostKey::character('g'));
  // With no notice up, Ctrl-C is an ordinary key and does not end the run.
  EXPECT_EQ(host_->next_key(), HostKey::character(3, kWithCtrl));

  pty_.type("\x1b");
  // Escape may begin a longer sequence, so the host must wait before calling it a key. The clock
  // starts before that wait, which makes the timeout a sure lower bound.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(host_->next_key(), HostKey::key(NamedKey::kEscape));
  EXPECT_GE(std::chrono::steady_clock::now() - start, KeyDecoder::kEscapeTimeout);

  // The input ends inside a sequence; were that beginning kept, the later z would be taken as its
  // end.
  pty_.type("abc\x1b[");
  EXPECT_TRUE(host_->key_waiting());
  host_->discard_keys();
  EXPECT_FALSE(host_->key_waiting());
  pty_.type("z");
  EXPECT_EQ(host_->next_key(), HostKey::character('z'));
}

TEST_F(TerminalHostTest, SmallTerminalShowsANoticeAndHoldsKeysUntilResized) {
  pty_.resize(40, 10);
  ASSERT_TRUE(host_->open_display());
  pty_.output();
  put_text(surface_, 1, 1, "Hello");
  host_->present(surface_);
  const std::string notice = pty_.output();
  // The first line is 39 characters; adding " or" would make 42, too many for 40 columns.
  EXPECT_EQ(notice,
            "\x1b[m\x1b[2J\x1b[1;1HPlease enlarge the terminal to 80 x 25,"
            "\x1b[2;1Hor press Ctrl-C to stop.");
  EXPECT_EQ(notice.find("Hello"), std::string::npos);

  // Keys typed while the notice is up are held, not delivered to the hidden screen.
  pty_.type("2k");
  EXPECT_FALSE(host_->key_waiting());

  pty_.resize(80, 25);
  std::raise(SIGWINCH);
  pty_.type("x");
  EXPECT_EQ(host_->next_key(), HostKey::character('2'));
  EXPECT_EQ(pty_.output(), "\x1b[m\x1b[2J\x1b[1;1HHello") << "the screen is back first";
  EXPECT_TRUE(host_->key_waiting());
  EXPECT_EQ(host_->next_key(), HostKey::character('k'));
  EXPECT_EQ(host_->next_key(), HostKey::character('x'));
  // The redraw made inside next_key counts as presented, so the same surface writes nothing more.
  host_->present(surface_);
  EXPECT_EQ(pty_.output(), "");
}

TEST_F(TerminalHostTest, CtrlCDuringTheNoticeEndsTheRunAndDropsTheHeldKeys) {
  for (std::string_view stop : {std::string_view("\x03"), std::string_view("\x1b[57362;5u")}) {
    SCOPED_TRACE(stop == "\x03" ? "Ctrl-C" : "Ctrl+Pause");
    pty_.resize(79, 25);
    std::raise(SIGWINCH);
    ASSERT_TRUE(host_->open_display());
    host_->present(surface_);
    pty_.type("2");
    pty_.type(stop);
    pty_.type("3");
    // The stop key takes effect although the 2 was typed ahead of it.
    EXPECT_EQ(testing::end_of([&] { host_->next_key(); }), EndKind::kUnseenBreak);
    host_->discard_keys();
    pty_.resize(80, 25);
    std::raise(SIGWINCH);
    pty_.type("z");
    EXPECT_EQ(host_->next_key(), HostKey::character('z')) << "nothing typed before is left";
    // Both passes share one host, so the display is closed here for the next pass to open again.
    host_->restore_display();
  }
}

TEST_F(TerminalHostTest, NarrowTerminalGetsTheNoticeOnSeveralLines) {
  pty_.resize(16, 5);
  ASSERT_TRUE(host_->open_display());
  pty_.output();
  host_->present(surface_);
  EXPECT_EQ(pty_.output(),
            "\x1b[m\x1b[2J\x1b[1;1HPlease enlarge\x1b[2;1Hthe terminal to\x1b[3;1H80 x 25, or"
            "\x1b[4;1Hpress Ctrl-C to\x1b[5;1Hstop.");
  // A word longer than the terminal is wide is cut.
  pty_.resize(5, 25);
  std::raise(SIGWINCH);
  host_->present(surface_);
  const std::string cut = pty_.output();
  // Only the beginning is compared: "Please" fills five columns, its last letter goes to the next
  // row, and the next word starts a row of its own.
  EXPECT_EQ(cut.rfind("\x1b[m\x1b[2J\x1b[1;1HPleas\x1b[2;1He\x1b[3;1Henlar", 0), 0u) << cut;
}

TEST_F(TerminalHostTest, HangUpEndsTheKeyWait) {
  ASSERT_TRUE(host_->open_display());
  pty_.hang_up();
  EXPECT_EQ(testing::end_of([&] { host_->next_key(); }), EndKind::kDisplayClosed);
}

}  // namespace
}  // namespace tankora
