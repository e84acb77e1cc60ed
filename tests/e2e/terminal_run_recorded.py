#!/usr/bin/env python3
"""Runs a program inside a terminal emulator and leaves notes for the test that started it:
the terminal's size as it tells it (columns, rows, width and height of the text area in pixels),
written before the program starts, and the program's exit status (128 + n when signal n ended
it), written when it ends. The program's standard error goes to a file; its standard input and
output stay on the terminal.

  terminal_run_recorded.py [--settle] NOTES_DIR PROGRAM [ARG...]
      writes NOTES_DIR/size ("COLUMNS ROWS WIDTH HEIGHT"), NOTES_DIR/stderr, NOTES_DIR/status;
      with --settle, first waits (up to 5 s) until the size has stayed the same for half a
      second, for a window that its window manager resizes after it opens.
"""

import fcntl
import os
import struct
import sys
import termios
import time


def window_size():
    return struct.unpack("4H", fcntl.ioctl(sys.stdout.fileno(), termios.TIOCGWINSZ, bytes(8)))


def settled_size():
    size, since, deadline = window_size(), time.monotonic(), time.monotonic() + 5
    while time.monotonic() < deadline and time.monotonic() - since < 0.5:
        time.sleep(0.05)
        now = window_size()
        if now != size:
            size, since = now, time.monotonic()
    return size


def main(argv):
    settle = len(argv) > 1 and argv[1] == "--settle"
    if settle:
        argv = argv[:1] + argv[2:]
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    notes, program = argv[1], argv[2:]
    rows, columns, width, height = settled_size() if settle else window_size()
    with open(os.path.join(notes, "size.part"), "w") as f:
        f.write(f"{columns} {rows} {width} {height}\n")
    os.rename(os.path.join(notes, "size.part"), os.path.join(notes, "size"))
    pid = os.fork()
    if pid == 0:
        error = os.open(os.path.join(notes, "stderr"), os.O_WRONLY | os.O_CREAT | os.O_TRUNC)
        os.dup2(error, 2)
        try:
            os.execv(program[0], program)
        finally:
            os._exit(127)
    _, status = os.waitpid(pid, 0)
    code = 128 + os.WTERMSIG(status) if os.WIFSIGNALED(status) else os.WEXITSTATUS(status)
    with open(os.path.join(notes, "status.part"), "w") as f:
        f.write(f"{code}\n")
    os.rename(os.path.join(notes, "status.part"), os.path.join(notes, "status"))
    return code


if __name__ == "__main__":
    sys.exit(main(sys.argv))
