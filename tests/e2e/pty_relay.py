#!/usr/bin/env python3
"""Runs a program on a pseudo-terminal of its own inside the terminal that runs this, and types
into it what is written to a named pipe as well as what the terminal sends: keys for a terminal
under a Wayland compositor, where a virtual keyboard loses keys (sway's, as a new one comes for
each key). Everything else passes through both ways unchanged, the terminal's answers to the
program's queries among it; the inner terminal has the outer one's size, pixels included, and
follows it on SIGWINCH.

  pty_relay.py [--record FILE] KEYS_FIFO PROGRAM [ARG...]
      exit status: the program's (128 + n when signal n ended it); with --record, everything
      the program writes is also appended to FILE, for a test to read what it sent
"""

import errno
import fcntl
import os
import pty
import select
import signal
import sys
import termios
import tty


def copy_size(outer, inner):
    size = fcntl.ioctl(outer, termios.TIOCGWINSZ, bytes(8))
    fcntl.ioctl(inner, termios.TIOCSWINSZ, size)


def write_all(fd, data):
    while data:
        data = data[os.write(fd, data):]


def main(argv):
    record = None
    if len(argv) > 2 and argv[1] == "--record":
        record = open(argv[2], "ab", buffering=0)
        argv = argv[:1] + argv[3:]
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    fifo, program = argv[1], argv[2:]
    outer = sys.stdin.fileno()
    saved = termios.tcgetattr(outer)
    tty.setraw(outer)
    pid, master = pty.fork()
    if pid == 0:
        os.execvp(program[0], program)
    copy_size(outer, master)

    def resized(*_):
        copy_size(outer, master)
        os.kill(pid, signal.SIGWINCH)

    signal.signal(signal.SIGWINCH, resized)
    # Read and write ends both, so that the pipe never reads as ended between writers.
    keys = os.open(fifo, os.O_RDWR | os.O_NONBLOCK)
    try:
        while True:
            try:
                ready, _, _ = select.select([outer, master, keys], [], [])
            except InterruptedError:
                continue
            if master in ready:
                try:
                    data = os.read(master, 65536)
                except OSError as e:
                    if e.errno != errno.EIO:
                        raise
                    data = b""
                if not data:
                    break
                write_all(sys.stdout.fileno(), data)
                if record:
                    record.write(data)
            for source in (outer, keys):
                if source in ready:
                    data = os.read(source, 65536)
                    if data:
                        write_all(master, data)
        _, status = os.waitpid(pid, 0)
    finally:
        termios.tcsetattr(outer, termios.TCSADRAIN, saved)
    return 128 + os.WTERMSIG(status) if os.WIFSIGNALED(status) else os.WEXITSTATUS(status)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
