#pragma once

namespace tankora {

// Whether a standard stream counts as redirected: only when it is a file or a pipe, as with
// "< trip.txt" or "| tee". A program started from a desktop menu has no terminal: its standard
// input is /dev/null and its output a log socket or nothing. Counting those as redirected would
// make every entry read an empty input and end with "Input past end of file", so a terminal, a
// device, a socket or a closed stream does not count.
bool counts_as_redirected(int fd);

}  // namespace tankora
