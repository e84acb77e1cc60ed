/* The peer of the start-up benchmark: a small curses program, which loads the same shared
   terminfo library as the program does, and what a terminal program of the system does before
   its first full screen. It starts curses (the terminal's entry, raw mode, the alternate screen),
   draws one full 80 x 25 screen of text, and waits for a key; then it gives the terminal back. */
#include <curses.h>

int main(void) {
  if (initscr() == NULL) return 1;
  raw();
  noecho();
  curs_set(0);
  for (int row = 0; row < LINES && row < 25; ++row) {
    char line[81];
    for (int column = 0; column < 80; ++column) line[column] = (char)('A' + (row + column) % 26);
    line[80] = '\0';
    mvaddnstr(row, 0, line, COLS < 80 ? COLS : 80);
  }
  refresh();
  getch();
  endwin();
  return 0;
}
