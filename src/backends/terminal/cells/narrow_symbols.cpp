#include "backends/terminal/cells/narrow_symbols.h"

namespace tankora {
namespace {

// A symbol, the DEC graphics character that draws it (0: none) and the ASCII stand-in.
struct Narrowing {
  char32_t symbol;
  char dec;
  char ascii;
  bool inverted = false;
};

constexpr Narrowing kNarrowings[] = {
    // Lines at their height: the DEC set has scan lines 1 (top), 5 (middle) and 9 (bottom).
    {U'─', 'q', '-'}, {U'▔', 'o', '-'}, {U'▁', 's', '_'}, {U'╴', 'q', '-'}, {U'╶', 'q', '-'},
    // The scan lines between: a line's course through a cell at its height.
    {U'⎺', 'o', '-'}, {U'⎻', 'p', '-'}, {U'⎼', 'r', '_'}, {U'⎽', 's', '_'},
    {U'│', 'x', '|'}, {U'▏', 'x', '|'}, {U'▕', 'x', '|'}, {U'╵', 'x', '|'}, {U'╷', 'x', '|'},
    {U'┌', 'l', '+'}, {U'┐', 'k', '+'}, {U'└', 'm', '+'}, {U'┘', 'j', '+'},
    {U'├', 't', '+'}, {U'┤', 'u', '+'}, {U'┬', 'w', '+'}, {U'┴', 'v', '+'}, {U'┼', 'n', '+'},
    // The halftone and the other shades: the checkerboard.
    {U'░', 'a', ':'}, {U'▒', 'a', ':'}, {U'▓', 'a', '#'},
    // Solid and mostly solid blocks: a reversed blank.
    {U'█', 0, ' ', true}, {U'▇', 0, ' ', true}, {U'▆', 0, ' ', true}, {U'▅', 0, ' ', true},
    {U'▉', 0, ' ', true}, {U'▊', 0, ' ', true}, {U'▋', 0, ' ', true},
    {U'▛', 0, ' ', true}, {U'▜', 0, ' ', true}, {U'▙', 0, ' ', true}, {U'▟', 0, ' ', true},
    // Halves, quarters and thin bars: the ASCII sign whose ink sits where the block does.
    {U'▀', 0, '"'}, {U'▄', 0, '_'}, {U'▃', 's', '_'}, {U'▂', 's', '_'},
    {U'▌', 0, '['}, {U'▍', 0, '['}, {U'▎', 0, '['}, {U'▐', 0, ']'},
    {U'▘', 0, '`'}, {U'▝', 0, '\''}, {U'▖', 0, ','}, {U'▗', 0, '.'},
    {U'▚', 0, '\\'}, {U'▞', 0, '/'},
};

}  // namespace

NarrowSymbol narrow_symbol(char32_t symbol, const std::array<char, 128>& graphics) {
  if (symbol >= U' ' && symbol < 0x7F) return {static_cast<char>(symbol)};
  for (const Narrowing& n : kNarrowings) {
    if (n.symbol != symbol) continue;
    if (n.dec != 0 && graphics[static_cast<std::size_t>(n.dec)] != 0) {
      return {graphics[static_cast<std::size_t>(n.dec)], true, false};
    }
    return {n.ascii, false, n.inverted};
  }
  return {'?'};
}

}  // namespace tankora
