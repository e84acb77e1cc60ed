#!/usr/bin/env python3
"""Runs a program with its standard input and output on a new pseudo-terminal, as when it is
started from a terminal window, so that it does not count them as redirected. Standard error
stays where it is. What the program writes to the terminal is read and dropped. The exit status
is the program's (128 + n when signal n ended it).

  window_run_on_terminal.py PROGRAM [ARG...]
"""

import os
import pty
import select
import signal
import sys


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    master, slave = pty.openpty()
    pid = os.fork()
    if pid == 0:
        os.close(master)
        os.setsid()
        os.dup2(slave, 0)
        os.dup2(slave, 1)
        if slave > 1:
            os.close(slave)
        try:
            os.execvp(argv[1], argv[1:])
        finally:
            os._exit(127)
    os.close(slave)

    # Ended from outside (a test cleaning up): the program goes too.
    def end_program(signum, _frame):
        try:
            os.kill(pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        os._exit(128 + signum)

    signal.signal(signal.SIGTERM, end_program)
    signal.signal(signal.SIGHUP, end_program)
    done, status = 0, 0
    while True:
        ready, _, _ = select.select([master], [], [], 0.2)
        if ready:
            try:
                if not os.read(master, 4096):
                    break
            except OSError:
                break  # the program and everything it started have let go of the terminal
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            break
    if not done:
        _, status = os.waitpid(pid, 0)
    os.close(master)
    if os.WIFSIGNALED(status):
        return 128 + os.WTERMSIG(status)
    return os.WEXITSTATUS(status)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
