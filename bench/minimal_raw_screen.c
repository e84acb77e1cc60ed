/* The yardstick of the start-up benchmark: the least a raw-mode terminal program does before its
   first full screen. It opens the controlling terminal, enters raw mode and the alternate screen,
   writes one full 80 x 25 screen of text in one write, and waits for a key; then it gives the
   terminal back. */
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

int main(void) {
  int fd = open("/dev/tty", O_RDWR | O_NOCTTY);
  if (fd < 0) return 1;
  struct termios saved;
  if (tcgetattr(fd, &saved) != 0) return 1;
  struct termios raw = saved;
  raw.c_lflag &= ~(tcflag_t)(ICANON | ECHO | ISIG | IEXTEN);
  raw.c_iflag &= ~(tcflag_t)(IXON | ICRNL);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(fd, TCSADRAIN, &raw) != 0) return 1;

  static char screen[8192];
  size_t used = 0;
  const char* enter = "\x1b[?1049h\x1b[?25l\x1b[2J";
  memcpy(screen, enter, strlen(enter));
  used += strlen(enter);
  for (int row = 1; row <= 25; ++row) {
    used += (size_t)snprintf(screen + used, sizeof screen - used, "\x1b[%d;1H", row);
    for (int column = 0; column < 80; ++column) screen[used++] = (char)('A' + (row + column) % 26);
  }
  if (write(fd, screen, used) != (ssize_t)used) return 1;

  char key;
  (void)read(fd, &key, 1);
  const char* leave = "\x1b[?25h\x1b[?1049l";
  (void)write(fd, leave, strlen(leave));
  tcsetattr(fd, TCSADRAIN, &saved);
  return 0;
}
