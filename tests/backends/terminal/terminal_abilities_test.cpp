#include "backends/terminal/terminal_abilities.h"

#include <gtest/gtest.h>

#include <string_view>

#include "backends/terminal/session/terminal_replies.h"

namespace tankora {
namespace {

TerminalReplies replies_of(std::string_view bytes) {
  TerminalReplies r;
  EXPECT_EQ(take_replies(bytes, r), "");
  return r;
}

// xterm as a VT340 answers only the three-parameter sixel geometry query: the read value is its
// text area within its maximum, the maximum its maxGraphicSize.
constexpr std::string_view kMaximisedXterm =
    "\x1b[?2;0;1918;1044S\x1b[?2;0;1920;1080S\x1b[?63;1;2;4;6;9;15;16;22;28c";

TEST(TerminalAbilities, TheSixelLimitIsTheSmallestAnswerOfARound) {
  TerminalAbilities a;
  a.learn(replies_of(kMaximisedXterm), true, 319, 80);
  EXPECT_EQ(a.protocol, PictureProtocol::kSixel);
  EXPECT_EQ(a.sixel_limit, (PixelSize{1918, 1044}));
  EXPECT_TRUE(a.told_sixel_limit);
  EXPECT_FALSE(a.told_pixel_sizes);

  // After a resize the round starts again: the answers, split between reads, give the smaller
  // of each side, larger than before.
  a.begin_round();
  EXPECT_TRUE(a.learn_sizes(replies_of("\x1b[?2;0;1920;1080S"), 320, 83));
  EXPECT_FALSE(a.learn_sizes(replies_of("\x1b[?2;0;1920;1080S"), 320, 83));
  EXPECT_TRUE(a.learn_sizes(replies_of("\x1b[?2;0;1920;1079S\x1b[?62c"), 320, 83));
  EXPECT_EQ(a.sixel_limit, (PixelSize{1920, 1079}));

  // Shrunk: the new round's smaller answer replaces the limit.
  a.begin_round();
  EXPECT_TRUE(a.learn_sizes(replies_of("\x1b[?2;0;640;375S"), 80, 25));
  EXPECT_EQ(a.sixel_limit, (PixelSize{640, 375}));
}

TEST(TerminalAbilities, LateAnswersJoinTheStartUpRound) {
  TerminalAbilities a;
  a.learn(replies_of("\x1b[?2;0;1000;1000S"), true, 80, 25);
  EXPECT_FALSE(a.protocol.has_value());
  EXPECT_TRUE(a.learn_late(replies_of("\x1b[?2;0;800;600S\x1b[?62;4c"), 80, 25));
  EXPECT_EQ(a.protocol, PictureProtocol::kSixel);
  EXPECT_EQ(a.sixel_limit, (PixelSize{800, 600}));
  // A larger answer later in the same round does not raise it.
  EXPECT_FALSE(a.learn_late(replies_of("\x1b[?2;0;1000;1000S"), 80, 25));
  EXPECT_EQ(a.sixel_limit, (PixelSize{800, 600}));
}

}  // namespace
}  // namespace tankora
