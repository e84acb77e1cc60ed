#include "backends/terminal/session/terminal_controls.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <locale.h>
#include <string>
#include <utility>
#include <variant>

#include "backends/terminal/cells/cell_shapes.h"
#include "backends/terminal/cells/frame_writer.h"
#include "backends/terminal/cells/narrow_symbols.h"
#include "backends/terminal/session/terminfo.h"
#include "backends/terminal/session/tty_modes.h"
#include "support/unavailable.h"

namespace tankora {
namespace {

// Two made-up terminals in a terminfo database of the test's own, compiled by the database's
// compiler: one that places the cursor in a form of its own, one that cannot place it at all.
constexpr std::string_view kMadeUpEntries =
    "tankora-addressed|a made-up terminal that addresses the cursor in two bytes,\n"
    "\tcols#80, lines#25,\n"
    "\tclear=\\EH\\EJ, cup=\\EY%p1%' '%+%c%p2%' '%+%c, rev=\\Ep, sgr0=\\Eq,\n"
    "tankora-unaddressed|a made-up terminal that cannot address the cursor,\n"
    "\tcols#80, lines#25,\n"
    "\tcr=\\r, cud1=\\n,\n"
    "tankora-text-cup|a made-up terminal whose cursor address takes text,\n"
    "\tcols#80, lines#25,\n"
    "\tcup=\\E[%p1%s;%p2%dH,\n"
    "tankora-length-cup|a made-up terminal whose cursor address takes a text's length,\n"
    "\tcols#80, lines#25,\n"
    "\tcup=\\E[%p1%l%d;%p2%dH,\n";

class TerminalControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v tic >/dev/null 2>&1") != 0) {
      TANKORA_UNAVAILABLE("the terminfo compiler tic is not installed");
    }
    directory_ = std::filesystem::temp_directory_path() /
                 ("tankora-terminfo-" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory_);
    std::ofstream(directory_ / "entries") << kMadeUpEntries;
    const std::string compile = "tic -x -o '" + (directory_ / "db").string() + "' '" +
                                (directory_ / "entries").string() + "'";
    ASSERT_EQ(std::system(compile.c_str()), 0);
    // The test's database first; the system's is searched after it.
    ::setenv("TERMINFO_DIRS", ((directory_ / "db").string() + ":").c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("TERMINFO_DIRS");
    if (!directory_.empty()) std::filesystem::remove_all(directory_);
  }

  static TerminalControls usable(std::optional<std::string_view> type, LineSet lines) {
    auto outcome = controls_for_terminal(type, lines);
    EXPECT_TRUE(std::holds_alternative<TerminalControls>(outcome)) << type.value_or("(unset)");
    return std::holds_alternative<TerminalControls>(outcome) ? std::get<TerminalControls>(outcome)
                                                             : TerminalControls{};
  }

  std::filesystem::path directory_;
};

TEST_F(TerminalControlsTest, TerminalsThatCannotPlaceTheCursorAreToldInOneLine) {
  for (std::string_view type : {"dumb", "tankora-unaddressed"}) {
    SCOPED_TRACE(type);
    for (LineSet lines : {LineSet::kUnicode, LineSet::kDecGraphics}) {
      const auto outcome = controls_for_terminal(type, lines);
      ASSERT_TRUE(std::holds_alternative<TerminalUnfit>(outcome));
      EXPECT_EQ(std::get<TerminalUnfit>(outcome).why,
                "the terminal (TERM=" + std::string(type) + ") cannot place the cursor; use one that can");
    }
  }
  // dumb is refused by its name too, where the database lacks it.
  ::setenv("TERMINFO_DIRS", (directory_ / "db").string().c_str(), 1);
  ::setenv("TERMINFO", (directory_ / "db").string().c_str(), 1);
  EXPECT_TRUE(std::holds_alternative<TerminalUnfit>(controls_for_terminal("dumb", LineSet::kUnicode)));
  ::unsetenv("TERMINFO");
}

// The library reads a number given for a text parameter as a pointer: such an entry is refused
// in words, never expanded.
TEST_F(TerminalControlsTest, ACursorAddressThatTakesTextIsRefusedInOneLine) {
  const std::pair<std::string_view, std::string_view> entries[] = {
      {"tankora-text-cup", "\\e[%p1%s;%p2%dH"}, {"tankora-length-cup", "\\e[%p1%l%d;%p2%dH"}};
  for (const auto& [type, shown] : entries) {
    SCOPED_TRACE(type);
    const auto outcome = controls_for_terminal(type, LineSet::kUnicode);
    ASSERT_TRUE(std::holds_alternative<TerminalUnfit>(outcome));
    EXPECT_EQ(std::get<TerminalUnfit>(outcome).why,
              "the terminal's entry (TERM=" + std::string(type) +
                  ") places the cursor in a form this program cannot fill in (cup=" +
                  std::string(shown) + "); use another TERM");
  }
}

TEST(TerminfoForms, OnlyNumberParametersAreFilledIn) {
  const std::pair<const char*, bool> forms[] = {
      {"\x1b[%i%p1%d;%p2%dH", true},
      {"\x1bY%p1%' '%+%c%p2%' '%+%c", true},
      {"\x1b[%p1%{1}%+%03d;%p2%:-3dH", true},
      {"%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%;", true},
      {"%Ps%gs%p1%d%Pl%gl%p2%x", true},  // variables named s and l
      {"%%s%p1%d", true},                // a literal percent sign, then s
      {"%'s'%p1%d", true},               // the character s as a constant
      {"\x1b[%p1%s;%p2%dH", false},
      {"%p1%l%d", false},
      {"%p1%10s", false},
      {"%p1%:-5s", false},
      {"%p1%q", false},
      {"%p1%", false},
  };
  for (const auto& [form, numbers] : forms) {
    EXPECT_EQ(Terminfo::takes_numbers(form), numbers) << form;
  }
  EXPECT_EQ(Terminfo::expand("\x1b[%p1%s;%p2%dH", 1, 2), "");
  EXPECT_EQ(Terminfo::expand("\x1b[%p3%d;%p1%dH", 1, 2), "\x1b[0;1H");
}

TEST_F(TerminalControlsTest, UnknownOrUnsetTypesAreTakenForAnsiTerminals) {
  for (std::optional<std::string_view> type :
       {std::optional<std::string_view>(), std::optional<std::string_view>(""),
        std::optional<std::string_view>("tankora-no-such-terminal")}) {
    const TerminalControls c = usable(type, LineSet::kUnicode);
    EXPECT_TRUE(c.ansi);
    EXPECT_EQ(c.enter, TtyModes::kEnterBytes);
    EXPECT_EQ(c.leave, TtyModes::kLeaveBytes);
    EXPECT_EQ(c.move(4, 31), "\x1b[5;32H");
  }
  const TerminalControls dec = usable("tankora-no-such-terminal", LineSet::kDecGraphics);
  EXPECT_EQ(dec.graphics_on, "\x1b(0");
  EXPECT_EQ(dec.graphics['q'], 'q');
  EXPECT_EQ(dec.leave, "\x1b(B" + std::string(TtyModes::kLeaveBytes));
}

TEST_F(TerminalControlsTest, KnownTerminalsGiveTheirOwnStrings) {
  const TerminalControls xterm = usable("xterm-256color", LineSet::kUnicode);
  EXPECT_TRUE(xterm.ansi);
  // The database's alternate screen (xterm's also saves the window title), cursor and margins.
  EXPECT_EQ(xterm.enter.rfind("\x1b[?1049h\x1b[22;0;0t\x1b[?25l\x1b[?7l\x1b[?2004h\x1b[>1u", 0), 0u)
      << xterm.enter;
  // The screen is cleared before the alternate screen is left.
  EXPECT_TRUE(xterm.leave.ends_with("\x1b[?7h\x1b[?12l\x1b[?25h\x1b[H\x1b[2J\x1b[?1049l\x1b[23;0;0t"))
      << xterm.leave;
  // GNU screen ignores the alternate screen by default: what the program drew is cleared at the
  // end all the same, and the cursor is left at the top left of the empty screen.
  const TerminalControls screen = usable("screen", LineSet::kUnicode);
  EXPECT_TRUE(screen.leave.ends_with("\x1b[?25h\x1b[H\x1b[J\x1b[?1049l")) << screen.leave;
  EXPECT_EQ(xterm.reverse, "\x1b[0;7m");

  // The VT100 entry's padding delays are dropped, so its addressing is the ANSI form.
  const TerminalControls vt100 = usable("vt100", LineSet::kDecGraphics);
  EXPECT_TRUE(vt100.ansi);
  EXPECT_EQ(vt100.move(0, 0), "\x1b[1;1H");
  EXPECT_EQ(vt100.lines, LineSet::kDecGraphics);
  EXPECT_EQ(vt100.graphics_on, "\x0e");
  EXPECT_NE(vt100.enter.find("\x1b)0"), std::string::npos) << "the graphics set is made ready";

  // The linux console's reset shifts the graphics set out as well; ESC [ m alone is sent.
  const TerminalControls console = usable("linux", LineSet::kDecGraphics);
  EXPECT_EQ(console.plain, "\x1b[m");
  EXPECT_FALSE(console.styles_end_graphics);
  EXPECT_EQ(console.graphics['a'], 'a');
}

TEST_F(TerminalControlsTest, ATerminalOfAnotherKindIsAddressedInItsOwnForm) {
  const TerminalControls c = usable("tankora-addressed", LineSet::kDecGraphics);
  EXPECT_FALSE(c.ansi);
  EXPECT_EQ(c.move(0, 0), "\x1bY  ");
  EXPECT_EQ(c.move(24, 79), "\x1bY8o");
  EXPECT_EQ(c.clear, "\x1bq\x1bH\x1bJ");
  EXPECT_EQ(c.reverse, "\x1bq\x1bp");
  EXPECT_TRUE(c.styles_end_graphics);
  // No graphics set in its entry: ASCII alone.
  EXPECT_EQ(c.lines, LineSet::kAscii);

  // Every cell is placed by an absolute move, with no ANSI sequence at all.
  FrameWriter writer(c);
  CellFrame frame{};
  frame[0] = Cell{U'┌'};
  frame[1] = Cell{U'─'};
  frame[2] = Cell{U'█'};
  frame[4] = Cell{U'A', CellStyle::kReverse};
  // The solid block is a reversed blank, and the reversed letter after it needs no new style.
  EXPECT_EQ(writer.write(frame), "\x1bq\x1bH\x1bJ\x1bY  +-\x1bq\x1bp \x1bY $A\x1bq");
}

TEST(LocaleLineSet, OnlyAUtf8CharacterSetGetsUnicodeSymbols) {
  struct Case {
    const char* lc_all;
    const char* lang;
    LineSet lines;
  };
  // LC_ALL wins over LANG; a locale that is not installed leaves the program in "C", ASCII.
  const Case cases[] = {
      {nullptr, nullptr, LineSet::kDecGraphics},
      {"C", "C.UTF-8", LineSet::kDecGraphics},
      {"POSIX", nullptr, LineSet::kDecGraphics},
      {"C.UTF-8", "C", LineSet::kUnicode},
      {nullptr, "C.UTF-8", LineSet::kUnicode},
      {"tankora_NONE.UTF-8", nullptr, LineSet::kDecGraphics},
  };
  const locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  if (utf8 == static_cast<locale_t>(0)) TANKORA_UNAVAILABLE("the C.UTF-8 locale is not installed");
  ::freelocale(utf8);
  const char* saved[3] = {std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG")};
  const std::string kept[3] = {saved[0] ? saved[0] : "", saved[1] ? saved[1] : "",
                               saved[2] ? saved[2] : ""};
  ::unsetenv("LC_CTYPE");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lc_all ? c.lc_all : "-") + " / " + (c.lang ? c.lang : "-"));
    c.lc_all ? ::setenv("LC_ALL", c.lc_all, 1) : ::unsetenv("LC_ALL");
    c.lang ? ::setenv("LANG", c.lang, 1) : ::unsetenv("LANG");
    EXPECT_EQ(line_set_for_locale(), c.lines);
  }
  const char* names[3] = {"LC_ALL", "LC_CTYPE", "LANG"};
  for (int i = 0; i < 3; ++i) saved[i] ? ::setenv(names[i], kept[i].c_str(), 1) : ::unsetenv(names[i]);
}

TEST(NarrowFrames, LinesGoOutInTheGraphicsSetAndTextInAscii) {
  TerminalControls c = TerminalControls::ansi_forms(LineSet::kDecGraphics);
  FrameWriter writer(c);
  CellFrame frame{};
  const char32_t row[] = {U'┌', U'─', U'▔', U'▁', U'┐', U'T', U'a', U'▒', U'█', U'▗'};
  for (std::size_t i = 0; i < std::size(row); ++i) frame[i] = Cell{row[i]};
  EXPECT_EQ(writer.write(frame),
            "\x1b[m\x1b[2J\x1b[1;1H\x1b(0lqosk\x1b(BTa\x1b(0a\x1b[0;7m\x1b(B \x1b[m.");

  TerminalControls ascii = TerminalControls::ansi_forms(LineSet::kAscii);
  FrameWriter plain(ascii);
  EXPECT_EQ(plain.write(frame), "\x1b[m\x1b[2J\x1b[1;1H+--_+Ta:\x1b[0;7m \x1b[m.");
}

TEST(NarrowFrames, EverySymbolOfTheCellModeHasANarrowForm) {
  TerminalControls dec = TerminalControls::ansi_forms(LineSet::kDecGraphics);
  for (char32_t symbol : shape_symbols(DotStyle::kQuadrants)) {
    SCOPED_TRACE(static_cast<unsigned>(symbol));
    EXPECT_NE(narrow_symbol(symbol, dec.graphics).byte, '?');
    EXPECT_NE(narrow_symbol(symbol, {}).byte, '?');
    EXPECT_FALSE(narrow_symbol(symbol, {}).graphics);
  }
}

}  // namespace
}  // namespace tankora
