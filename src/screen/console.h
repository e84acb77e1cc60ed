#pragma once

#include <cstdint>
#include <string_view>

namespace tankora {

class Host;
class Surface;

// The 80 x 25 text grid laid over the surface, the text cursor, the key legend flag, and the key
// wait. Rows 1-24 scroll; row 25 never does. Column 81 means the line is full (pending wrap).
class Console {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  static constexpr int kScrollBottom = 24;

  Console(Surface& surface, Host& host);

  void clear_screen();
  // Row 1-24 (25 while the key legend is off), column 1-80; else "Illegal function call".
  void place_cursor(int row, int column);
  // Starts on a new row when the text does not fit the rest of this one; always ends the line.
  void print_text(std::string_view text);
  void write_text(std::string_view text);
  void put_character(std::uint8_t code);
  void new_line();
  void bell();
  // Waits for the next key that maps to a code and returns that code (0 for keys without one).
  std::uint8_t key_wait();

  int row() const { return row_; }
  int column() const { return column_; }
  // Moves the text cursor without any other effect (the line editor's relative moves).
  void set_cursor(int row, int column);
  // Draws a glyph opaque into a cell; the cursor does not move.
  void draw_cell(int row, int column, std::uint8_t code);

  bool key_legend() const { return key_legend_; }
  // Switches the legend and draws it on row 25 or blanks the row; the cursor stays.
  void set_key_legend(bool on);

  // Shows the surface on the display (before every key wait).
  void present();

  Surface& surface() { return surface_; }
  Host& host() { return host_; }

 private:
  void scroll();
  void draw_legend_row();

  Surface& surface_;
  Host& host_;
  int row_ = 1;
  int column_ = 1;
  bool key_legend_ = false;
};

}  // namespace tankora
