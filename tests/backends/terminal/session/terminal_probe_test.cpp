#include "backends/terminal/session/terminal_probe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <chrono>
#include <thread>

#include "backends/terminal/terminal_host.h"
#include "backends/terminal/session/terminal_replies.h"
#include "screen/surface.h"
#include "support/pseudo_terminal.h"
#include "support/unavailable.h"

namespace tankora {
namespace {

TEST(TerminalReplies, TakesTheAnswersAndHandsBackTheKeys) {
  struct Case {
    const char* name;
    std::string_view bytes;
    std::string_view keys;
    TerminalReplies want;
  };
  TerminalReplies sixel;
  sixel.device_attributes = true;
  sixel.sixel = true;
  TerminalReplies vt220;
  vt220.device_attributes = true;
  TerminalReplies sizes;
  sizes.text_area = PixelSize{1280, 800};
  sizes.cell = PixelSize{16, 32};
  sizes.sixel_limit = PixelSize{1000, 1000};
  sizes.cursor = PixelSize{4, 1};
  TerminalReplies kitty;
  kitty.kitty_graphics = true;
  TerminalReplies kitty_frames = kitty;
  kitty_frames.kitty_frames = true;
  TerminalReplies cell_of_1000;
  cell_of_1000.cell = PixelSize{1000, 1000};
  TerminalReplies xterm_limit;
  xterm_limit.sixel_limit = PixelSize{1000, 1000};
  TerminalReplies smaller_limit;
  smaller_limit.sixel_limit = PixelSize{800, 1000};
  const Case cases[] = {
      {"sixel terminal", "\x1b[?63;1;2;4;6;9c", "", sixel},
      // A 4 as the terminal class is not the sixel attribute.
      {"no sixel", "\x1b[?4;1c", "", vt220},
      {"sizes", "\x1b[4;800;1280t\x1b[6;32;16t\x1b[?2;0;1000;1000S\x1b[1;4R", "", sizes},
      {"refused sizes", "\x1b[?2;3;0;0S", "", {}},
      // The sixel limit from either form of the query; the smaller where both answer.
      {"limit read as the maximum", "\x1b[?2;0;1000;1000S", "", xterm_limit},
      {"both limits", "\x1b[?2;0;800;1200S\x1b[?2;0;1000;1000S", "", smaller_limit},
      // Another item, a failure status, a limit without a size: answers, but no limit.
      {"another item", "\x1b[?1;0;256S", "", {}},
      {"failure for another item", "\x1b[?1;3;0S", "", {}},
      {"failure with a size", "\x1b[?2;2;1000;1000S", "", {}},
      {"limit without its height", "\x1b[?2;0;1000S", "", {}},
      {"zero limit", "\x1b[?2;0;0;0S", "", {}},
      // Sizes no terminal has are unknown: a cell over 1,000 pixels, an area over 32,767, zero,
      // or a figure beyond an int.
      {"huge cell", "\x1b[6;30000000;30000000t\x1b[4;30000000;30000000t", "", {}},
      {"cell of 1000", "\x1b[6;1000;1000t", "", cell_of_1000},
      {"cell of 1001", "\x1b[6;1001;10t", "", {}},
      {"empty cell", "\x1b[6;0;0t\x1b[4;0;1280t", "", {}},
      {"figure beyond an int", "\x1b[6;99999999999;8t", "", {}},
      {"huge limit", "\x1b[?2;0;40000;1000S", "", {}},
      {"graphics", "\x1b_Gi=31;OK\x1b\\", "", kitty},
      {"graphics refused", "\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\", "", {}},
      {"other image", "\x1b_Gi=7;OK\x1b\\", "", {}},
      // The frame edit tried on image 32, answered by terminals that edit frames.
      {"frames", "\x1b_Gi=31;OK\x1b\\\x1b_Gi=32,r=1;OK\x1b\\", "", kitty_frames},
      {"frame edit refused", "\x1b_Gi=31;OK\x1b\\\x1b_Gi=32,r=1;ENOENT:no frame\x1b\\", "", kitty},
      {"the stored image's answer", "\x1b_Gi=32;OK\x1b\\", "", {}},
      // Keys typed during the queries stay keys, in order, around the answers.
      {"keys", "a\x1b[A\x1b[?62c" "b\x1b[1;5Pz", "a\x1b[Ab\x1b[1;5Pz", vt220},
      {"cut short", "q\x1b[?62;", "q\x1b[?62;", {}},
      {"unterminated command", "\x1b_Gi=31;OK", "\x1b_Gi=31;OK", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalReplies got;
    EXPECT_EQ(take_replies(c.bytes, got), c.keys);
    EXPECT_EQ(got.device_attributes, c.want.device_attributes);
    EXPECT_EQ(got.sixel, c.want.sixel);
    EXPECT_EQ(got.kitty_graphics, c.want.kitty_graphics);
    EXPECT_EQ(got.kitty_frames, c.want.kitty_frames);
    EXPECT_EQ(got.text_area, c.want.text_area);
    EXPECT_EQ(got.cell, c.want.cell);
    EXPECT_EQ(got.sixel_limit, c.want.sixel_limit);
    EXPECT_EQ(got.cursor, c.want.cursor);
  }
}

// Plays a terminal that answers the queries with `answer` once the device attributes query has
// arrived (nothing for a terminal that answers nothing), then keeps reading what the host writes.
class AnsweringTerminal {
 public:
  AnsweringTerminal(PseudoTerminal& pty, std::string answer)
      : thread_([&pty, answer = std::move(answer), this] {
          std::string seen;
          while (seen.find("\x1b[c") == std::string::npos) {
            const std::string more = pty.output(50);
            if (more.empty() && done_) return;
            seen += more;
          }
          if (!answer.empty()) pty.type(answer);
          queries_ = seen;
        }) {}
  ~AnsweringTerminal() { finish(); }
  void finish() {
    done_ = true;
    if (thread_.joinable()) thread_.join();
  }
  const std::string& queries() const { return queries_; }

 private:
  std::atomic<bool> done_{false};
  std::string queries_;
  std::thread thread_;
};

struct ProbeRoad {
  const char* name;
  std::string answer;
  TerminalDisplay display;
  bool picture;
  PixelSize pixels{};  // what the window size tells of the 80 x 25 cells' pixels
};

TEST(TerminalProbe, ReachesTheTitleInTheModeTheAnswersAllow) {
  const ProbeRoad roads[] = {
      {"answers nothing", "", TerminalDisplay::kPictureWhereItCan, false},
      {"answers only the device attributes", "\x1b[?62;22c", TerminalDisplay::kPictureWhereItCan,
       false},
      {"sixel and a cell size", "\x1b[6;16;8t\x1b[?62;4c", TerminalDisplay::kPictureWhereItCan,
       true},
      {"kitty graphics", "\x1b_Gi=31;OK\x1b\\\x1b[6;16;8t\x1b[?62c",
       TerminalDisplay::kPictureWhereItCan, true},
      {"sixel, but cells asked for", "\x1b[6;16;8t\x1b[?62;4c", TerminalDisplay::kCells, false},
      // 80 x 25 cells of 6 x 12 pixels cannot hold 640 x 200.
      {"sixel, too small a picture", "\x1b[6;12;6t\x1b[?62;4c",
       TerminalDisplay::kPictureWhereItCan, false},
      // Sizes beyond sense are unknown, never overflowing arithmetic: with no other cell size,
      // cells; with a plausible one beside them, that one.
      {"a cell of 30,000,000 pixels", "\x1b[6;30000000;30000000t\x1b[?62;4c",
       TerminalDisplay::kPictureWhereItCan, false},
      {"a text area of 30,000,000 pixels", "\x1b[4;30000000;30000000t\x1b[?62;4c",
       TerminalDisplay::kPictureWhereItCan, false},
      {"a window of 65,535 pixels", "\x1b[?62;4c", TerminalDisplay::kPictureWhereItCan, false,
       PixelSize{65535, 65535}},
      {"a window of 65,535 pixels beside a told cell", "\x1b[6;16;8t\x1b[?62;4c",
       TerminalDisplay::kPictureWhereItCan, true, PixelSize{65535, 65535}},
  };
  for (const ProbeRoad& road : roads) {
    SCOPED_TRACE(road.name);
    PseudoTerminal pty;
    if (!pty.ok()) TANKORA_UNAVAILABLE("no pseudo-terminal available");
    pty.resize(80, 25, road.pixels.width, road.pixels.height);
    TerminalHost host(pty.take_terminal(), road.display);
    AnsweringTerminal terminal(pty, road.answer);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(host.open_display());
    // Not a speed check: a terminal that answers nothing must not hold the start-up.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    terminal.finish();
    EXPECT_EQ(host.showing_picture(), road.picture);

    Surface surface;
    surface.set_up_display();
    surface.row_bytes(0)[0] = 0x80;
    surface.mark_changed();
    host.present(surface);
    const std::string shown = pty.output();
    EXPECT_EQ(shown.find("\x1bPq") != std::string::npos ||
                  shown.find("\x1b_Ga=T") != std::string::npos,
              road.picture);
    // No answer is shown or taken as a key.
    pty.type("k");
    EXPECT_EQ(host.next_key(), HostKey::character('k'));
    host.restore_display();
  }
}

// A terminal that takes kitty images but says nothing to the frame edit (konsole) would keep
// showing the first picture: it gets every change as the whole image instead.
TEST(TerminalProbe, KittyChangesGoAsFrameEditsOnlyWhereTheTerminalEditsFrames) {
  struct Road {
    const char* name;
    std::string answer;
    bool edits;
  };
  const Road roads[] = {
      {"frames edited", "\x1b_Gi=31;OK\x1b\\\x1b_Gi=32,r=1;OK\x1b\\\x1b[6;16;8t\x1b[?62c", true},
      {"no answer to the frame edit", "\x1b_Gi=31;OK\x1b\\\x1b[6;16;8t\x1b[?62;4c", false},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    PseudoTerminal pty;
    if (!pty.ok()) TANKORA_UNAVAILABLE("no pseudo-terminal available");
    TerminalHost host(pty.take_terminal());
    {
      AnsweringTerminal terminal(pty, road.answer);
      ASSERT_TRUE(host.open_display());
    }
    ASSERT_TRUE(host.showing_picture());
    Surface surface;
    surface.set_up_display();
    host.present(surface);
    EXPECT_NE(pty.output().find("\x1b_Ga=T"), std::string::npos);
    surface.row_bytes(100)[40] = 0xFF;
    surface.mark_changed();
    host.present(surface);
    const std::string change = pty.output();
    EXPECT_EQ(change.find("\x1b_Ga=f") != std::string::npos, road.edits);
    EXPECT_EQ(change.find("\x1b_Ga=T") != std::string::npos, !road.edits);
    host.restore_display();
  }
}

TEST(TerminalProbe, AResizeAsksForThePixelSizesAgainWithoutTakingTheAnswersForKeys) {
  PseudoTerminal pty;
  if (!pty.ok()) TANKORA_UNAVAILABLE("no pseudo-terminal available");
  TerminalHost host(pty.take_terminal());
  {
    AnsweringTerminal terminal(pty, "\x1b[6;16;8t\x1b[?62;4c");
    ASSERT_TRUE(host.open_display());
  }
  ASSERT_TRUE(host.showing_picture());
  Surface surface;
  surface.set_up_display();
  host.present(surface);
  pty.output();

  // The font shrinks to cells of 6 x 12: 80 x 25 of them no longer hold the picture. The pixel
  // sizes of the window size are zero here, as in many terminals, so only the answer tells.
  pty.type("k");
  AnsweringTerminal terminal(pty, "\x1b[4;300;480t\x1b[6;12;6t\x1b[?62;4c");
  std::raise(SIGWINCH);
  surface.row_bytes(0)[0] = 0x80;
  surface.mark_changed();
  host.present(surface);
  terminal.finish();
  EXPECT_NE(terminal.queries().find("\x1b[14t\x1b[16t\x1b[c"), std::string::npos);
  EXPECT_FALSE(host.showing_picture());
  EXPECT_EQ(host.next_key(), HostKey::character('k'));
  pty.type("z");
  EXPECT_EQ(host.next_key(), HostKey::character('z')) << "no answer came out as a key";
  host.restore_display();
}

}  // namespace
}  // namespace tankora

namespace tankora {
namespace {

// The queries asked again after a resize are the start-up's own, in the start-up's order.
TEST(TerminalProbe, TheResizeQueriesAreTheStartUpsOwn) {
  const std::size_t sizes = kPictureQueries.find(kPixelSizeQueries);
  const std::size_t limit = kPictureQueries.find(kSixelLimitQueries);
  ASSERT_NE(sizes, std::string_view::npos);
  ASSERT_NE(limit, std::string_view::npos);
  EXPECT_EQ(sizes + kPixelSizeQueries.size(), limit);
}

}  // namespace
}  // namespace tankora
