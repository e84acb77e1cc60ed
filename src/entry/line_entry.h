#pragma once

#include <string>

namespace tankora {

class Console;

// Edits one line at the text cursor until Enter and returns it; the cursor stays where it stood
// when Enter was taken. Keys come from the keyboard, with the cursor mark shown during each wait
// and characters typed ahead put in together, up to 16 at a time, with one screen update. When
// standard input is redirected its characters are read instead, one at a time, and mean what the
// same codes mean when typed; they are echoed like typing. Its end raises "Input past end of
// file". Ctrl-C and Ctrl-Break move the cursor just after the typed text and end the program
// (BreakEnd).
std::string edit_line(Console& console);

}  // namespace tankora
