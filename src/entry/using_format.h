#pragma once

#include <string>
#include <string_view>

namespace tankora {

class Console;

// The characters a picture such as "##.##" or "Number of records ####" gives for a value, the
// literal prefix included, without the line end. A picture without a numeric field, or with a
// field of more than 24 positions, is "Illegal function call".
std::string format_using(std::string_view picture, float value);

// Prints the value through the picture at the text cursor with put character, then ends the line.
void print_using(Console& console, std::string_view picture, float value);

}  // namespace tankora
