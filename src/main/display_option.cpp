/*
 * Turns the command line into one CommandLine value and writes the texts that answer it. Parsing
 * goes from left to right and stops at the first argument that settles the outcome: help, version
 * or an error; a valid --display argument only sets a field and lets the reading go on. The serve
 * mode is decided before that loop, from the first argument. Arguments named in an error pass
 * through shown_argument, and help_text begins with usage_line, so both show the same syntax.
 */
#include "main/display_option.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace tankora {
namespace {

constexpr std::string_view kDisplayPrefix = "--display=";
constexpr std::string_view kServe = "--serve";

std::optional<DisplayChoice> display_named(std::string_view name) {
  if (name == "auto") return DisplayChoice::kAuto;
  if (name == "window") return DisplayChoice::kWindow;
  if (name == "picture") return DisplayChoice::kPicture;
  if (name == "cells") return DisplayChoice::kCells;
  return std::nullopt;
}

}  // namespace

// With no arguments the defaults stand: a run with the automatic display. --serve is known only in
// first place; after a --display argument it reaches the loop and is refused as unknown.
CommandLine parse_command_line(std::span<const std::string_view> arguments) {
  CommandLine line;
  const auto refuse = [&line](std::string error) {
    line.action = CommandLine::Action::kUsageError;
    line.error = std::move(error);
    return line;
  };
  // The server is a mode of its own: it shows no screen, so no display goes with it.
  if (!arguments.empty() && (arguments[0] == kServe || arguments[0].starts_with("--serve="))) {
    // "--serve" is 7 characters, so an address starts at 8; min keeps the start at 7 for a bare
    // --serve, where substr(8) would throw.
    const std::string_view address = arguments[0].substr(std::min(arguments[0].size(),
                                                                  kServe.size() + 1));
    // Size 8 is "--serve=" with nothing after it; a bare --serve is 7 long and goes on with an
    // empty address.
    if (arguments[0].size() == kServe.size() + 1) {
      return refuse(shown_argument(arguments[0]) + ": the address is missing after \"=\"");
    }
    if (arguments.size() > 1) {
      return refuse(shown_argument(arguments[1]) + ": --serve takes no other argument");
    }
    line.action = CommandLine::Action::kServe;
    // A view into the argument's own text, which must outlive the returned CommandLine.
    line.serve_address = address;
    return line;
  }
  for (std::string_view argument : arguments) {
    if (argument == "--help" || argument == "-h") {
      line.action = CommandLine::Action::kHelp;
      return line;
    }
    if (argument == "--version" || argument == "-V") {
      line.action = CommandLine::Action::kVersion;
      return line;
    }
    if (argument == "--display" || argument.starts_with(kDisplayPrefix)) {
      // Both "--display" and "--display=" give an empty name, which display_named does not know,
      // so they are refused below.
      const std::string_view name =
          argument.size() > kDisplayPrefix.size() ? argument.substr(kDisplayPrefix.size()) : "";
      if (auto choice = display_named(name)) {
        line.display = *choice;
        continue;
      }
      return refuse(shown_argument(argument) +
                    ": the display is one of auto, window, picture, cells");
    }
    return refuse("unknown argument " + shown_argument(argument));
  }
  return line;
}

std::string shown_argument(std::string_view argument) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string shown = "\"";
  for (const char c : argument) {
    // Unsigned, since a negative char would give a negative index into kDigits: byte 0xc3 becomes
    // \xc3 from digits 12 and 3.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f && c != '\\' && c != '"') {
      shown.push_back(c);
    } else {
      shown += "\\x";
      shown.push_back(kDigits[byte >> 4]);
      shown.push_back(kDigits[byte & 0xf]);
    }
  }
  shown.push_back('"');
  return shown;
}

std::string usage_line(std::string_view program) {
  return "usage: " + std::string(program) +
         " [--display=auto|window|picture|cells] [-h|--help] [-V|--version]"
         " | --serve[=ADDRESS:PORT]\n";
}

std::string help_text(std::string_view program) {
  return usage_line(program) +
         "Keeps track of a car's miles per gallon in mileage.dat in the current directory.\n"
         "--display chooses how the screen is shown; --serve serves instead of running:\n"
         "  --display=auto     a window where a desktop is reachable, else the terminal\n"
         "                     (the exact picture where the terminal can show it, else cells)\n"
         "  --display=window   a window\n"
         "  --display=picture  the terminal, with the exact picture where it can\n"
         "  --display=cells    the terminal, in text cells\n"
         "  --serve[=ADDRESS:PORT]\n"
         "                     instead of a run: serve the page and this directory's\n"
         "                     mileage.dat to browsers (127.0.0.1:8040 unless named)\n"
         "                     until Ctrl-C, so that a phone's runs append to it too\n"
         "  -h, --help         this text\n"
         "  -V, --version      the version\n"
         "The manual page tells more: man tankora\n";
}

std::string version_text() { return "Tankora 4.4\n"; }

}  // namespace tankora
