// Answers to the start-up queries that come after the start-up's wait for them, as over a slow
// link: they are never keys, the keys typed around them arrive in order, and a late kitty
// graphics answer or sixel attribute still switches the cells to the picture at the next present. An answer after
// the terminal has told everything (the fence came) is a stray and changes nothing.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "backends/terminal/terminal_host.h"
#include "screen/surface.h"
#include "support/pseudo_terminal.h"
#include "support/screen_text.h"
#include "support/unavailable.h"

namespace tankora {
namespace {

constexpr std::string_view kKittyOk = "\x1b_Gi=31;OK\x1b\\";
constexpr std::string_view kCellSize = "\x1b[6;16;8t";
constexpr std::string_view kAttributes = "\x1b[?62;22c";

class LateAnswers : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!pty_.ok()) TANKORA_UNAVAILABLE("no pseudo-terminal available");
    host_ = std::make_unique<TerminalHost>(pty_.take_terminal(), TerminalDisplay::kPictureWhereItCan,
                                           TerminalControls::ansi_forms());
    surface_.set_up_display();
    put_text(surface_, 5, 32, "Tankora 4.4");
  }

  PseudoTerminal pty_;
  std::unique_ptr<TerminalHost> host_;
  Surface surface_;
};

TEST_F(LateAnswers, AKittyAnswerAfterTheWaitSwitchesToThePictureAndTypesNothing) {
  // Nothing answers within the start-up's wait: cells.
  ASSERT_TRUE(host_->open_display());
  host_->present(surface_);
  EXPECT_FALSE(host_->showing_picture());
  pty_.output();

  pty_.type("a");
  pty_.type(std::string(kKittyOk) + std::string(kCellSize) + std::string(kAttributes) + "b");
  EXPECT_EQ(host_->next_key(), HostKey::character('a'));
  EXPECT_EQ(host_->next_key(), HostKey::character('b'));
  EXPECT_FALSE(host_->key_waiting());
  host_->present(surface_);
  EXPECT_TRUE(host_->showing_picture());
  EXPECT_NE(pty_.output().find("\x1b_G"), std::string::npos) << "no image was sent";
}

// A late kitty answer with or without the frame-edit probe's answer (in the same read or the
// next): a change after the switch goes as frame edits only where the terminal answered them.
TEST_F(LateAnswers, LateKittyAnswersEditFramesOnlyWhereTheProbeWasAnswered) {
  constexpr std::string_view kFramesOk = "\x1b_Gi=32,r=1;OK\x1b\\";
  struct Case {
    const char* name;
    std::string first, second;
    bool edits;
  };
  const Case cases[] = {
      {"no frame answer", std::string(kKittyOk), "", false},
      {"both in one read", std::string(kKittyOk) + std::string(kFramesOk), "", true},
      {"the frame answer in the next read", std::string(kKittyOk), std::string(kFramesOk), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PseudoTerminal pty;
    if (!pty.ok()) TANKORA_UNAVAILABLE("no pseudo-terminal available");
    TerminalHost host(pty.take_terminal(), TerminalDisplay::kPictureWhereItCan,
                      TerminalControls::ansi_forms());
    Surface surface;
    surface.set_up_display();
    put_text(surface, 5, 32, "Tankora 4.4");
    ASSERT_TRUE(host.open_display());
    host.present(surface);
    pty.type(c.first + "a");
    EXPECT_EQ(host.next_key(), HostKey::character('a'));
    pty.type(c.second + std::string(kCellSize) + std::string(kAttributes) + "b");
    EXPECT_EQ(host.next_key(), HostKey::character('b'));
    host.present(surface);
    ASSERT_TRUE(host.showing_picture());
    pty.output();
    put_text(surface, 10, 32, "Changed");
    host.present(surface);
    const std::string sent = pty.output();
    EXPECT_EQ(sent.find("\x1b_Ga=f,") != std::string::npos, c.edits) << "a frame edit";
    EXPECT_EQ(sent.find("\x1b_Ga=T,") != std::string::npos, !c.edits) << "a whole image";
  }
}

TEST_F(LateAnswers, LateAttributesWithSixelSwitchToSixelPictures) {
  ASSERT_TRUE(host_->open_display());
  host_->present(surface_);
  EXPECT_FALSE(host_->showing_picture());
  pty_.output();
  pty_.type(std::string(kCellSize) + "\x1b[?62;4;22c" + "k");
  EXPECT_EQ(host_->next_key(), HostKey::character('k'));
  host_->present(surface_);
  EXPECT_TRUE(host_->showing_picture());
  EXPECT_NE(pty_.output().find("\x1bP"), std::string::npos) << "no sixel image was sent";
}

TEST_F(LateAnswers, AnswersSplitAByteAtATimeBetweenKeysAreNoKeys) {
  ASSERT_TRUE(host_->open_display());
  host_->present(surface_);
  const std::string answers = std::string(kKittyOk) + "\x1b[1;4R" + std::string(kCellSize) +
                              "\x1b[4;400;640t\x1b[?2;3;0S" + std::string(kAttributes);
  pty_.type("x");
  for (const char byte : answers) {
    pty_.type(std::string(1, byte));
    // Each byte read on its own (a look whether a key is waiting reads what has come).
    host_->key_waiting();
  }
  pty_.type("y");
  EXPECT_EQ(host_->next_key(), HostKey::character('x'));
  EXPECT_EQ(host_->next_key(), HostKey::character('y'));
  EXPECT_FALSE(host_->key_waiting());
  host_->present(surface_);
  EXPECT_TRUE(host_->showing_picture());
}

TEST_F(LateAnswers, AGraphicsAnswerAfterTheFenceIsAStray) {
  // The terminal answers the queries at once, without pictures: the device attributes come,
  // and no graphics answer before them.
  pty_.type(std::string(kCellSize) + std::string(kAttributes));
  ASSERT_TRUE(host_->open_display());
  host_->present(surface_);
  EXPECT_FALSE(host_->showing_picture());
  pty_.type(std::string(kKittyOk) + "z");
  EXPECT_EQ(host_->next_key(), HostKey::character('z'));
  host_->present(surface_);
  EXPECT_FALSE(host_->showing_picture());
}

// While the start-up's answers are due, a lone ESC waits the answers' gap: the fence split right
// after its ESC, 200 ms apart as over a link with jitter, types nothing. Once it has come, a lone
// ESC is the Esc key at once again.
TEST_F(LateAnswers, AnAnswerSplitAfterItsEscWhileAnswersAreDueIsNoKey) {
  ASSERT_TRUE(host_->open_display());
  host_->present(surface_);
  pty_.type("3\x1b");
  std::thread link([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    pty_.type(std::string(kAttributes.substr(1)) + "00");
  });
  EXPECT_EQ(host_->next_key(), HostKey::character('3'));
  EXPECT_EQ(host_->next_key(), HostKey::character('0'));
  EXPECT_EQ(host_->next_key(), HostKey::character('0'));
  link.join();
  pty_.type("\x1b");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(host_->next_key(), HostKey::key(NamedKey::kEscape));
  EXPECT_LT(std::chrono::steady_clock::now() - start, KeyDecoder::kAnswerGap);
}

}  // namespace
}  // namespace tankora
