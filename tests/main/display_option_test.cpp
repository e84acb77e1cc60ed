/*
 * Checks in tables how parse_command_line turns arguments into an action together with a display
 * choice, a serve address or an error message. In the orders tried here, the first help, version
 * or faulty argument settles the result and later ones no longer matter. Error messages name the
 * argument in the same quoted form that shown_argument is tested for, and the help text is checked
 * against the usage line.
 */
#include "main/display_option.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tankora {
namespace {

using Action = CommandLine::Action;

struct OptionCase {
  std::vector<std::string_view> arguments;
  Action action;
  // Compared only in kRun and kHelp rows. The kAuto in version and usage-error rows is a filler
  // and says nothing about what display holds there.
  DisplayChoice display;
  // For a usage error: the message, naming the argument at fault.
  std::string_view error = "";
};

TEST(DisplayOption, ReadsTheArguments) {
  // A later --display replaces an earlier one, so cells then window gives kWindow. Help ends the
  // reading: --help then extra is still help, but extra then --help is an error about extra.
  const OptionCase cases[] = {
      {{}, Action::kRun, DisplayChoice::kAuto},
      {{"--display=auto"}, Action::kRun, DisplayChoice::kAuto},
      {{"--display=window"}, Action::kRun, DisplayChoice::kWindow},
      {{"--display=picture"}, Action::kRun, DisplayChoice::kPicture},
      {{"--display=cells"}, Action::kRun, DisplayChoice::kCells},
      {{"--display=cells", "--display=window"}, Action::kRun, DisplayChoice::kWindow},
      {{"--help"}, Action::kHelp, DisplayChoice::kAuto},
      {{"-h"}, Action::kHelp, DisplayChoice::kAuto},
      {{"--version"}, Action::kVersion, DisplayChoice::kAuto},
      {{"-V"}, Action::kVersion, DisplayChoice::kAuto},
      {{"--display=cells", "--help"}, Action::kHelp, DisplayChoice::kCells},
      {{"-V", "-h"}, Action::kVersion, DisplayChoice::kAuto},
      // Everything else is refused, also the near misses, and the message names it.
      {{"--display"}, Action::kUsageError, DisplayChoice::kAuto,
       "\"--display\": the display is one of auto, window, picture, cells"},
      {{"--display="}, Action::kUsageError, DisplayChoice::kAuto,
       "\"--display=\": the display is one of auto, window, picture, cells"},
      {{"--display=Cells"}, Action::kUsageError, DisplayChoice::kAuto,
       "\"--display=Cells\": the display is one of auto, window, picture, cells"},
      {{"--display", "cells"}, Action::kUsageError, DisplayChoice::kAuto,
       "\"--display\": the display is one of auto, window, picture, cells"},
      {{"--displays=cells"}, Action::kUsageError, DisplayChoice::kAuto,
       "unknown argument \"--displays=cells\""},
      {{"-H"}, Action::kUsageError, DisplayChoice::kAuto, "unknown argument \"-H\""},
      {{"-hV"}, Action::kUsageError, DisplayChoice::kAuto, "unknown argument \"-hV\""},
      {{"mileage.dat"}, Action::kUsageError, DisplayChoice::kAuto,
       "unknown argument \"mileage.dat\""},
      {{""}, Action::kUsageError, DisplayChoice::kAuto, "unknown argument \"\""},
      {{"--help", "extra"}, Action::kHelp, DisplayChoice::kAuto},
      {{"extra", "--help"}, Action::kUsageError, DisplayChoice::kAuto,
       "unknown argument \"extra\""},
      {{"--display=cells", "--bogus", "--display=window"}, Action::kUsageError,
       DisplayChoice::kAuto, "unknown argument \"--bogus\""},
  };
  for (const OptionCase& c : cases) {
    std::string shown;
    // Brackets keep the argument boundaries visible: [--display][cells] is two arguments, and an
    // empty one shows as [].
    for (std::string_view a : c.arguments) shown += "[" + std::string(a) + "]";
    SCOPED_TRACE(shown);
    const CommandLine line = parse_command_line(c.arguments);
    EXPECT_EQ(line.action, c.action);
    if (c.action == Action::kRun || c.action == Action::kHelp) {
      EXPECT_EQ(line.display, c.display);
    }
    EXPECT_EQ(line.error, c.error);
  }
}

// An argument reaches the terminal only as printable ASCII: control bytes (an escape sequence
// that would clear or retitle the screen), bytes above 7F and the quote and backslash that
// would make the shown form ambiguous are written as \xHH.
TEST(DisplayOption, ShowsArgumentsPrintably) {
  // The last row passes its length because a string_view made from a bare literal would end at the
  // NUL. Escaping goes byte by byte, so the two UTF-8 bytes C3 A9 of one letter become two
  // escapes, while the space and ~, the ends of printable ASCII, stay as they are.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"--bogus", "\"--bogus\""},
      {"", "\"\""},
      {"a b~", "\"a b~\""},
      {"\x1b]0;owned\x07", "\"\\x1b]0;owned\\x07\""},
      {"\r\n\t\x7f", "\"\\x0d\\x0a\\x09\\x7f\""},
      {"caf\xc3\xa9", "\"caf\\xc3\\xa9\""},
      {"\"\\", "\"\\x22\\x5c\""},
      {std::string_view("\0z", 2), "\"\\x00z\""},
  };
  for (const auto& [argument, shown] : cases) {
    EXPECT_EQ(shown_argument(argument), shown);
  }
}

TEST(DisplayOption, HelpNamesTheManualPage) {
  const std::string help = help_text("tankora");
  // Help must begin with the exact text of usage_line for the same name, so the two cannot drift
  // apart.
  EXPECT_TRUE(help.starts_with(usage_line("tankora")));
  EXPECT_TRUE(help.ends_with("man tankora\n"));
}

TEST(DisplayOption, ServeIsAModeOfItsOwn) {
  struct ServeCase {
    std::vector<std::string_view> arguments;
    Action action;
    std::string_view address;
  };
  // An empty address is the result of a bare --serve, while --serve= is an error and not another
  // way to write it. Serve must be the only argument: a display option on either side or a second
  // --serve is refused.
  const ServeCase cases[] = {
      {{"--serve"}, Action::kServe, ""},
      {{"--serve=192.168.1.20:8040"}, Action::kServe, "192.168.1.20:8040"},
      // The server reads the address itself.
      {{"--serve=x"}, Action::kServe, "x"},
      {{"--serve="}, Action::kUsageError, ""},
      {{"--serves"}, Action::kUsageError, ""},
      {{"--serve", "--display=cells"}, Action::kUsageError, ""},
      {{"--display=cells", "--serve"}, Action::kUsageError, ""},
      {{"--serve", "--serve"}, Action::kUsageError, ""},
  };
  for (const ServeCase& c : cases) {
    std::string shown;
    for (std::string_view a : c.arguments) shown += "[" + std::string(a) + "]";
    SCOPED_TRACE(shown);
    const CommandLine line = parse_command_line(c.arguments);
    EXPECT_EQ(line.action, c.action);
    if (c.action == Action::kServe) {
      EXPECT_EQ(line.serve_address, c.address);
    } else {
      // Only the presence of a message is required, not its wording, and the address column of a
      // refused row is not compared.
      EXPECT_FALSE(line.error.empty());
    }
  }
}

TEST(DisplayOption, UsageIsOneLine) {
  const std::string usage = usage_line("tankora");
  EXPECT_TRUE(usage.starts_with("usage: tankora "));
  // The first line break must be the last byte. For an empty string both sides would be npos and
  // agree, so it is the starts_with check above that rules this out.
  EXPECT_EQ(usage.find('\n'), usage.size() - 1);
  EXPECT_NE(usage.find("--display=auto|window|picture|cells"), std::string::npos);
}

}  // namespace
}  // namespace tankora
