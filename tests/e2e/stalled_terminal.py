#!/usr/bin/env python3
"""A terminal that stops reading, then the end of the run by a signal: the program runs on a
pseudo-terminal of this script's own; once its title is shown this script stops reading,
sends SIGWINCH until the program waits for room to write its frames, then SIGNAL. The program
must end by that signal within a few seconds with the terminal's settings as they were; the
bytes the terminal gets when it reads again must end with the alternate screen left, the cursor
shown and wrapping on, after the last byte of any frame.

  stalled_terminal.py SIGNAL PROGRAM [ARG...]
"""

import fcntl
import os
import pty
import select
import signal
import struct
import sys
import termios
import time

LEAVE_PARTS = [b'\x1b[?1049l', b'\x1b[?25h', b'\x1b[?7h']


def fail(message):
    print('FAIL: ' + message, file=sys.stderr)
    sys.exit(1)


def read_until(master, text, seconds):
    seen = b''
    deadline = time.monotonic() + seconds
    while text not in seen:
        left = deadline - time.monotonic()
        if left <= 0:
            fail('%r did not appear within %d s' % (text, seconds))
        readable, _, _ = select.select([master], [], [], left)
        if readable:
            seen += os.read(master, 65536)
    return seen


def waiting_for_room(pid):
    """True while the program's main thread sleeps in ppoll for room to write (the key wait
    uses poll), told by its wait channel or its system call number."""
    try:
        with open('/proc/%d/syscall' % pid) as f:
            number = f.read().split()[0]
    except (OSError, IndexError):
        return False
    names = {'x86_64': '271', 'aarch64': '73'}
    return number == names.get(os.uname().machine, '271')


def main(argv):
    signal_number = getattr(signal, argv[1])
    program = argv[2:]
    pid, master = pty.fork()
    if pid == 0:
        os.environ['TERM'] = 'xterm-256color'
        os.execvp(program[0], program)
    fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack('HHHH', 25, 80, 0, 0))
    before = termios.tcgetattr(master)
    read_until(master, b'4.4', 10)
    # The program answers no queries here: the start-up's wait runs out first.
    deadline = time.monotonic() + 20
    while not waiting_for_room(pid):
        if time.monotonic() > deadline:
            fail('the program never waited for the terminal to read')
        os.kill(pid, signal.SIGWINCH)
        time.sleep(0.01)
    os.kill(pid, signal_number)
    began = time.monotonic()
    while True:
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            break
        if time.monotonic() - began > 5:
            os.kill(pid, signal.SIGKILL)
            fail('the program did not end within 5 s of %s' % argv[1])
        time.sleep(0.01)
    ended_ms = (time.monotonic() - began) * 1000
    if not os.WIFSIGNALED(status) or os.WTERMSIG(status) != signal_number:
        fail('the program did not end by %s: status %r' % (argv[1], status))
    if termios.tcgetattr(master) != before:
        fail('the terminal settings were not restored')
    got = b''
    while True:
        try:
            chunk = os.read(master, 65536)
        except OSError:
            break
        if not chunk:
            break
        got += chunk
    tail = got[got.rfind(b'\x18') + 1:] if b'\x18' in got else got[-200:]
    for part in LEAVE_PARTS:
        if part not in tail:
            fail('%r is not among the last bytes the terminal got: ...%r' % (part, got[-120:]))
    # Nothing of a frame after the leave bytes: no cursor move, no hidden cursor again.
    after = tail[tail.rfind(b'\x1b[?1049l'):]
    if b'H' in after.replace(b'\x1b[?1049l', b'') or b'\x1b[?25l' in after:
        fail('frame bytes follow the leave bytes: %r' % after)
    print('ok: %s with the terminal not reading: ended in %.0f ms, given back (%d bytes read '
          'afterwards)' % (argv[1], ended_ms, len(got)))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
