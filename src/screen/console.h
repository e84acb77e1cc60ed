#pragma once

#include <cstdint>
#include <string_view>

namespace tankora {

class Host;
class Process;
class Surface;

// The 80 x 25 text grid laid over the surface, the text cursor, the key legend flag, and the key
// wait. Cell (row, column) covers pixels x 8(column-1) to 8 column-1, y 8(row-1) to 8 row-1.
// Rows 1-24 scroll; row 25 never does. Column 81 means the line is full (pending wrap): the next
// drawn character first starts a new line. Every character replaces all 64 pixels of its cell.
class Console {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  static constexpr int kScrollBottom = 24;
  static constexpr int kLegendRow = 25;
  // The columns of one function key's field in the key legend.
  static constexpr int kLegendFieldWidth = 8;

  // Keys come from the host; redirected standard input, which value entry reads instead of
  // keys, from the process.
  Console(Surface& surface, Host& host, Process& process);

  // Every pixel 0, the legend drawn again while it is on, the cursor at row 1, column 1.
  void clear_screen();
  // Row 1-24 (25 while the key legend is off), column 1-80; else "Illegal function call".
  void place_cursor(int row, int column);
  // Starts on a new row when the text does not fit the rest of this one; always ends the line.
  void print_text(std::string_view text);
  // Puts each byte in turn; the line is not ended.
  void write_text(std::string_view text);
  // 13 and 10 start a new line and 7 rings the bell. The other control codes, which the program
  // itself never writes: 9 puts blanks up to the next of the columns 9, 17, ..., 81 (at least
  // one); 11 puts the cursor at row 1, column 1; 12 clears the screen; 28, 29, 30 and 31 move
  // the cursor one cell right, left, up and down, stopping at the edges of the grid (up and down
  // within rows 1-24), without drawing or scrolling. Every other code is drawn with its glyph at
  // the cursor, which then moves right, to 81 after column 80.
  void put_character(std::uint8_t code);
  // Column 1 of the next row; from row 24 (or 25) the rows 1-24 scroll up and the cursor is at
  // row 24.
  void new_line();
  void bell();
  // Shows the surface, then waits for the next key that maps to a code and returns that code
  // (0 for keys without a character). Keys that map to no code are dropped.
  std::uint8_t key_wait();

  int row() const { return row_; }
  int column() const { return column_; }
  // Moves the text cursor without any other effect (the line editor's relative moves and the
  // error report): row 1-25, column 1-81, else "Illegal function call".
  void set_cursor(int row, int column);
  // Draws a glyph opaque into a cell (row 1-25, column 1-80, else "Illegal function call"); the
  // cursor does not move.
  void draw_cell(int row, int column, std::uint8_t code);

  bool key_legend() const { return key_legend_; }
  // Switches the legend and draws it on row 25 or blanks the row; the cursor stays.
  void set_key_legend(bool on);

  // Shows the surface on the display (before every key wait).
  void present();

  Surface& surface() { return surface_; }
  Host& host() { return host_; }
  Process& process() { return process_; }

 private:
  void draw_glyph(std::uint8_t code);
  void scroll();
  void draw_legend_row();
  void tab();
  void move_by(int rows, int columns);

  Surface& surface_;
  Host& host_;
  Process& process_;
  int row_ = 1;
  int column_ = 1;
  bool key_legend_ = false;
};

}  // namespace tankora
