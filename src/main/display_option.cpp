/*
 * Turns the argument list into one CommandLine and supplies the texts that answer it. Arguments
 * are read left to right over the defaults of CommandLine, so an empty list means a run with the
 * automatic display. A valid display option only changes the choice and lets the reading go on,
 * while anything else settles the action and ends it at once.
 */
#include "main/display_option.h"

#include <optional>

namespace tankora {
namespace {

constexpr std::string_view kDisplayPrefix = "--display=";

std::optional<DisplayChoice> display_named(std::string_view name) {
  if (name == "auto") return DisplayChoice::kAuto;
  if (name == "window") return DisplayChoice::kWindow;
  if (name == "picture") return DisplayChoice::kPicture;
  if (name == "cells") return DisplayChoice::kCells;
  return std::nullopt;
}

}  // namespace

CommandLine parse_command_line(std::span<const std::string_view> arguments) {
  CommandLine line;
  for (std::string_view argument : arguments) {
    // The first argument that settles the action wins: `--help --bogus` gives the help, `--bogus
    // --help` a usage error.
    if (argument == "--help") {
      line.action = CommandLine::Action::kHelp;
      return line;
    }
    if (argument == "--version") {
      line.action = CommandLine::Action::kVersion;
      return line;
    }
    if (argument.starts_with(kDisplayPrefix)) {
      // An unknown or empty name, as in `--display=`, falls through to the usage error below.
      if (auto choice = display_named(argument.substr(kDisplayPrefix.size()))) {
        line.display = *choice;
        continue;
      }
    }
    line.action = CommandLine::Action::kUsageError;
    return line;
  }
  return line;
}

std::string usage_line(std::string_view program) {
  return "usage: " + std::string(program) +
         " [--display=auto|window|picture|cells] [--help] [--version]\n";
}

std::string help_text(std::string_view program) {
  return usage_line(program) +
         "Keeps track of a car's miles per gallon in mileage.dat in the current directory.\n"
         "The options choose only how the screen is shown:\n"
         "  --display=auto     a window where a desktop is reachable, else the terminal\n"
         "                     (the exact picture where the terminal can show it, else cells)\n"
         "  --display=window   a window\n"
         "  --display=picture  the terminal, with the exact picture where it can\n"
         "  --display=cells    the terminal, in text cells\n"
         "  --help             this text\n"
         "  --version          the version\n";
}

std::string version_text() { return "Tankora 4.4\n"; }

}  // namespace tankora
