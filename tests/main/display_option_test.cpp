/*
 * Runs parse_command_line over a table of argument lists and compares the action and the display
 * choice, then checks the form of the usage text. The lists leave out the program name, so an
 * empty list is a plain start with kAuto.
 */
#include "main/display_option.h"

#include <gtest/gtest.h>

#include <vector>

namespace tankora {
namespace {

using Action = CommandLine::Action;

struct OptionCase {
  std::vector<std::string_view> arguments;
  Action action;
  DisplayChoice display;
};

// The rows also fix the order of reading. Arguments are taken from left to right: a later
// --display replaces an earlier one, and --help ends the reading, so "--help extra" is help while
// "extra --help" is an error.
TEST(DisplayOption, ReadsTheArguments) {
  const OptionCase cases[] = {
      {{}, Action::kRun, DisplayChoice::kAuto},
      {{"--display=auto"}, Action::kRun, DisplayChoice::kAuto},
      {{"--display=window"}, Action::kRun, DisplayChoice::kWindow},
      {{"--display=picture"}, Action::kRun, DisplayChoice::kPicture},
      {{"--display=cells"}, Action::kRun, DisplayChoice::kCells},
      {{"--display=cells", "--display=window"}, Action::kRun, DisplayChoice::kWindow},
      {{"--help"}, Action::kHelp, DisplayChoice::kAuto},
      {{"--version"}, Action::kVersion, DisplayChoice::kAuto},
      {{"--display=cells", "--help"}, Action::kHelp, DisplayChoice::kCells},
      // Everything else is refused, also the near misses.
      {{"--display"}, Action::kUsageError, DisplayChoice::kAuto},
      {{"--display="}, Action::kUsageError, DisplayChoice::kAuto},
      {{"--display=Cells"}, Action::kUsageError, DisplayChoice::kAuto},
      {{"--display", "cells"}, Action::kUsageError, DisplayChoice::kAuto},
      {{"-h"}, Action::kUsageError, DisplayChoice::kAuto},
      {{"mileage.dat"}, Action::kUsageError, DisplayChoice::kAuto},
      {{""}, Action::kUsageError, DisplayChoice::kAuto},
      {{"--help", "extra"}, Action::kHelp, DisplayChoice::kAuto},
      {{"extra", "--help"}, Action::kUsageError, DisplayChoice::kAuto},
  };
  for (const OptionCase& c : cases) {
    std::string shown;
    // Brackets make an empty argument visible: {""} is shown as [] and an empty list as nothing.
    for (std::string_view a : c.arguments) shown += "[" + std::string(a) + "]";
    SCOPED_TRACE(shown);
    const CommandLine line = parse_command_line(c.arguments);
    EXPECT_EQ(line.action, c.action);
    // For kVersion and kUsageError the display is not compared, so kAuto in those rows promises
    // nothing.
    if (c.action == Action::kRun || c.action == Action::kHelp) {
      EXPECT_EQ(line.display, c.display);
    }
  }
}

TEST(DisplayOption, UsageIsOneLine) {
  const std::string usage = usage_line("tankora");
  EXPECT_TRUE(usage.starts_with("usage: tankora "));
  // The first line feed must be the last character, which allows exactly one.
  EXPECT_EQ(usage.find('\n'), usage.size() - 1);
  EXPECT_NE(usage.find("--display=auto|window|picture|cells"), std::string::npos);
}

}  // namespace
}  // namespace tankora
