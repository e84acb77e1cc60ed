#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tankora {

// How the screen is shown. The program itself takes no options: these choose the display only.
enum class DisplayChoice : std::uint8_t {
  kAuto,     // the window where a desktop is reachable, else the terminal's picture, else cells
  kWindow,   // the window only
  kPicture,  // the terminal, showing the bitmap itself where the terminal can, else cells
  kCells,    // the terminal, in text cells
};

// What the command line asks for.
struct CommandLine {
  enum class Action : std::uint8_t { kRun, kHelp, kVersion, kUsageError };
  Action action = Action::kRun;
  DisplayChoice display = DisplayChoice::kAuto;
};

// Reads the arguments after the program name: at most one --display=auto|window|picture|cells
// (the last one counts when repeated), --help or --version; anything else is a usage error.
CommandLine parse_command_line(std::span<const std::string_view> arguments);

// The one line written to standard error for a usage error, with its line end.
std::string usage_line(std::string_view program);
// The text of --help and --version, with line ends.
std::string help_text(std::string_view program);
std::string version_text();

}  // namespace tankora
