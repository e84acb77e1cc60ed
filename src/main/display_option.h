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
  enum class Action : std::uint8_t { kRun, kHelp, kVersion, kUsageError, kServe };
  Action action = Action::kRun;
  DisplayChoice display = DisplayChoice::kAuto;
  // For kServe: the text after "--serve=" ("" for --serve alone), read by the server.
  std::string_view serve_address;
  // For a usage error: what is wrong, naming the argument (printable, see shown_argument).
  std::string error;
};

// Reads the arguments after the program name: --display=auto|window|picture|cells (the last one
// counts when repeated), -h or --help, -V or --version (the first of these two counts, and ends
// the reading); or --serve[=ADDRESS:PORT] alone, which serves the page and the log instead of
// running; anything else is a usage error.
CommandLine parse_command_line(std::span<const std::string_view> arguments);

// An argument as it may be written to a terminal: quoted, with every byte that is not printable
// ASCII, and the backslash and quote, written as \xHH, so that no argument can send the
// terminal a control sequence.
std::string shown_argument(std::string_view argument);

// The usage line, with its line end; a usage error writes "tankora: " and the error, then it.
std::string usage_line(std::string_view program);
// The text of --help and --version, with line ends.
std::string help_text(std::string_view program);
std::string version_text();

}  // namespace tankora
