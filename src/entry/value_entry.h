#pragma once

#include <string_view>

namespace tankora {

class Console;

// Asks for one number at the text cursor: the prompt, "? ", an edited line, and "Redo from start"
// until the line holds exactly one number. Ctrl-C and Ctrl-Break end the program (BreakEnd).
// When standard input is redirected the line is read from it instead of the keyboard.
float ValueEntry(Console& console, std::string_view prompt);

}  // namespace tankora
