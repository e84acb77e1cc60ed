#!/usr/bin/env python3
"""Runs a program inside a terminal emulator and leaves notes for the test that started it:
the terminal's size as it tells it (columns, rows, width and height of the text area in pixels),
written before the program starts, and the program's exit status (128 + n when signal n ended
it), written when it ends. The program's standard error goes to a file; its standard input and
output stay on the terminal.

  terminal_run_recorded.py NOTES_DIR PROGRAM [ARG...]
      writes NOTES_DIR/size ("COLUMNS ROWS WIDTH HEIGHT"), NOTES_DIR/stderr, NOTES_DIR/status
"""

import fcntl
import os
import struct
import sys
import termios


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    notes, program = argv[1], argv[2:]
    rows, columns, width, height = struct.unpack(
        "4H", fcntl.ioctl(sys.stdout.fileno(), termios.TIOCGWINSZ, bytes(8)))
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
