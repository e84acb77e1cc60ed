#!/usr/bin/env python3
"""Stands between a terminal (its standard input and output, a tmux pane say) and a program, as
a slow link does: the program runs on a pseudo-terminal of this script's own, its output goes on
to the terminal, the terminal's keys go on to it, but the program's start-up queries never reach
the terminal. This script answers them itself, DELAY_MS after each was asked (-1: when the test
says so, with a line "release" on the control fifo), as a terminal
without pictures would (kitty's graphics query refused, pixel sizes told, the largest sixel
refused, the cursor one column further for each of the probe's symbols, device attributes
without sixel), and with BYTEWISE 1 each answer a byte at a time, 2 ms apart. Keys typed while
an answer goes out follow it; they never land inside it.

  slow_terminal.py NOTES_DIR DELAY_MS BYTEWISE PROGRAM [ARG...]

NOTES_DIR/pid gets the program's process id once it runs, NOTES_DIR/answered a line for each
answer once all of it has been sent. Lines written to the fifo
NOTES_DIR/control (made here) send the program more, each followed by a line "done BYTES" in
NOTES_DIR/sent once all of it has been written to the program:
  release        the answers held so far go out now (DELAY_MS -1)
  apc N          an APC string N bytes long that never ends
  dcs N          a DCS string N bytes long that never ends
  split MS A B   the bytes A, then MS ms later the bytes B (both in hex), as a link with
                 jitter may deliver the parts of one answer
  garbage S [R]  S seconds of bytes that are no keys, R bytes a second (a fast link's rate), or
                 without R as fast as the program takes them
  attributes N   a device attributes answer with N parameters
The script ends with the program's status (by the same signal when a signal ended it).
"""

import errno
import fcntl
import os
import pty
import random
import select
import signal
import struct
import sys
import termios
import time
import tty

QUERIES = [
    (b'\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\', b'\x1b_Gi=31;ENOTSUPPORTED:no graphics\x1b\\'),
    (b'\x1b[14t', b'\x1b[4;400;640t'),
    (b'\x1b[16t', b'\x1b[6;16;8t'),
    (b'\x1b[?2;1S', b'\x1b[?2;3;0S'),
    (b'\x1b[6n', b'\x1b[1;4R'),
    (b'\x1b[c', b'\x1b[?62;22c'),
]


def garbage_chunk(rng):
    """Bytes that are no key: stray UTF-8 continuation bytes and bytes no UTF-8 has, C1 strings,
    unknown and malformed control sequences, answers, strings ended by BEL and by ST."""
    parts = []
    for _ in range(64):
        kind = rng.randrange(7)
        if kind == 0:
            parts.append(bytes(rng.choice(list(range(0x80, 0xc0)) + list(range(0xf8, 0x100)))
                               for _ in range(rng.randrange(1, 40))))
        elif kind == 1:
            parts.append(b'\x1b[%d;%dz' % (rng.randrange(1000), rng.randrange(1000)))
        elif kind == 2:
            parts.append(b'\x1b]0;' + bytes(rng.randrange(0x20, 0x7f) for _ in range(30)) + b'\x07')
        elif kind == 3:
            parts.append(b'\x1bP' + bytes(rng.randrange(0x20, 0x7f) for _ in range(30)) + b'\x1b\\')
        elif kind == 4:
            parts.append(b'\x1b[?62;%dc' % rng.randrange(100))
        elif kind == 5:
            parts.append(b'\x9d' + bytes(rng.randrange(0x20, 0x7f) for _ in range(20)) + b'\x9c')
        else:
            parts.append(b'\x1b[?' + b';'.join(b'1' for _ in range(rng.randrange(1, 300))) + b'$y')
    return b''.join(parts)


class Link:
    def __init__(self, master, delay, bytewise, notes):
        self.master = master
        self.delay = delay
        self.bytewise = bytewise
        self.notes = notes
        # What goes to the program: (due time, bytes, answer number or None), in order.
        self.to_program = []
        self.answers = 0
        self.pending_output = b''
        self.flood_until = None
        self.flood_rate = None
        self.flood_began = 0.0
        self.rng = random.Random(23)
        self.flood_bytes = 0
        self.held = []
        # The tag of the last bytes written to the program (an answer's number, or None).
        self.last_sent = None

    def schedule_answer(self, answer):
        if self.delay < 0:
            # Held until the test releases them.
            self.held.append(answer)
            return
        due = time.monotonic() + self.delay
        # Answers come whole, in the order asked: each after the last byte of the one before.
        for item in self.to_program:
            if item[2] is not None:
                due = max(due, item[0] + 0.002)
        self.answers += 1
        pieces = [bytes([b]) for b in answer] if self.bytewise else [answer]
        self.to_program.extend((due + i * 0.002, piece, self.answers) for i, piece in enumerate(pieces))
        self.to_program.sort(key=lambda item: item[0])

    def type_keys(self, keys):
        now = time.monotonic()
        # After everything due by now, and after the whole of an answer under way.
        at = 0
        while at < len(self.to_program) and self.to_program[at][0] <= now:
            at += 1
        # The answer under way is the one whose bytes went out last, or are due before now.
        under_way = self.to_program[at - 1][2] if at > 0 else self.last_sent
        while (at < len(self.to_program) and isinstance(under_way, int)
               and self.to_program[at][2] == under_way):
            at += 1
        due = self.to_program[at - 1][0] if at > 0 else now
        self.to_program.insert(at, (due, keys, None))

    def from_program(self, data):
        """The program's output, the queries taken out; returns what goes to the terminal."""
        self.pending_output += data
        out = b''
        while True:
            found = [(self.pending_output.find(q), q, a) for q, a in QUERIES]
            found = [f for f in found if f[0] >= 0]
            if not found:
                break
            at, query, answer = min(found)
            out += self.pending_output[:at]
            self.pending_output = self.pending_output[at + len(query):]
            self.schedule_answer(answer)
        # Keep back what may be the start of a query cut by the read.
        keep = self.pending_output.rfind(b'\x1b')
        tail = self.pending_output[keep:] if keep >= 0 else b''
        if keep >= 0 and any(q.startswith(tail) for q, _ in QUERIES):
            out += self.pending_output[:keep]
            self.pending_output = self.pending_output[keep:]
        else:
            out += self.pending_output
            self.pending_output = b''
        return out

    def flush_output(self):
        out, self.pending_output = self.pending_output, b''
        return out

    def command(self, line):
        words = line.split()
        if not words:
            return
        if words[0] == 'apc':
            self.flood_bytes = 3 + int(words[1])
            self.to_program.append((time.monotonic(), b'\x1b_G' + b'A' * int(words[1]), None))
            self.to_program.append((time.monotonic(), b'', 'sent'))
        elif words[0] == 'dcs':
            self.flood_bytes = 3 + int(words[1])
            self.to_program.append((time.monotonic(), b'\x1bPq' + b'A' * int(words[1]), None))
            self.to_program.append((time.monotonic(), b'', 'sent'))
        elif words[0] == 'split':
            now = time.monotonic()
            first, rest = bytes.fromhex(words[2]), bytes.fromhex(words[3])
            self.flood_bytes = len(first) + len(rest)
            self.to_program.append((now, first, None))
            self.to_program.append((now + int(words[1]) / 1000.0, rest, None))
            self.to_program.append((now + int(words[1]) / 1000.0, b'', 'sent'))
        elif words[0] == 'release':
            held, self.held, self.delay = self.held, [], 0
            for answer in held:
                self.schedule_answer(answer)
            self.delay = -1
        elif words[0] == 'garbage':
            self.flood_bytes = 0
            self.flood_began = time.monotonic()
            self.flood_until = self.flood_began + float(words[1])
            self.flood_rate = float(words[2]) if len(words) > 2 else None
        elif words[0] == 'attributes':
            answer = b'\x1b[?' + b';'.join(b'1' for _ in range(int(words[1]))) + b'c'
            self.flood_bytes = len(answer)
            self.to_program.append((time.monotonic(), answer, None))
            self.to_program.append((time.monotonic(), b'', 'sent'))

    def due_bytes(self):
        now = time.monotonic()
        if not self.to_program and self.flood_until is not None:
            # At a rate, the next chunk waits until the bytes sent so far are due.
            due = (self.flood_rate is None or
                   self.flood_bytes < self.flood_rate * (now - self.flood_began))
            if now < self.flood_until:
                if due:
                    chunk = garbage_chunk(self.rng)
                    self.flood_bytes += len(chunk)
                    self.to_program.append((now, chunk, None))
            else:
                self.flood_until = None
                self.to_program.append((now, b'', 'sent'))
        if self.to_program and self.to_program[0][0] <= now:
            return self.to_program[0]
        return None

    def next_due(self):
        if self.flood_until is not None:
            return 0 if self.flood_rate is None else 0.002
        return self.to_program[0][0] - time.monotonic() if self.to_program else None


def main(argv):
    notes, delay_ms, bytewise, program = argv[1], int(argv[2]), argv[3] == '1', argv[4:]
    control_path = os.path.join(notes, 'control')
    os.mkfifo(control_path)
    size = fcntl.ioctl(0, termios.TIOCGWINSZ, bytes(8))
    pid, master = pty.fork()
    if pid == 0:
        # The program's terminal is this script, an xterm-like one: no multiplexer's.
        for name in ('TMUX', 'STY'):
            os.environ.pop(name, None)
        os.environ['TERM'] = 'xterm-256color'
        os.execvp(program[0], program)
    fcntl.ioctl(master, termios.TIOCSWINSZ, size)
    with open(os.path.join(notes, 'pid'), 'w') as f:
        f.write('%d\n' % pid)
    control = os.open(control_path, os.O_RDONLY | os.O_NONBLOCK)
    # Held open for writing too, so that the fifo never reads as ended.
    control_keep = os.open(control_path, os.O_WRONLY)
    saved = termios.tcgetattr(0)
    tty.setraw(0)
    link = Link(master, delay_ms / 1000.0, bytewise, notes)
    os.set_blocking(master, False)
    control_text = b''
    status = None
    try:
        while status is None:
            item = link.due_bytes()
            wait = link.next_due()
            timeout = 0.02 if wait is None else max(0.0, min(wait, 0.02))
            writers = [master] if item is not None else []
            readable, writable, _ = select.select([0, master, control], writers, [], timeout)
            if master in readable:
                try:
                    data = os.read(master, 65536)
                except OSError as e:
                    data = b'' if e.errno == errno.EIO else None
                if not data:
                    break
                os.write(1, link.from_program(data))
            elif not readable and link.pending_output:
                os.write(1, link.flush_output())
            if 0 in readable:
                keys = os.read(0, 4096)
                if keys:
                    link.type_keys(keys)
            if control in readable:
                control_text += os.read(control, 4096)
                while b'\n' in control_text:
                    line, control_text = control_text.split(b'\n', 1)
                    link.command(line.decode())
            if item is not None and master in writable:
                due, data, tag = item
                if not data:
                    link.to_program.pop(0)
                    if tag == 'sent':
                        with open(os.path.join(notes, 'sent'), 'a') as f:
                            f.write('done %d\n' % link.flood_bytes)
                    continue
                try:
                    n = os.write(master, data)
                except BlockingIOError:
                    n = 0
                if n > 0:
                    link.last_sent = tag
                if n == len(data):
                    link.to_program.pop(0)
                    last_of_answer = isinstance(tag, int) and not any(
                        other[2] == tag for other in link.to_program)
                    if last_of_answer:
                        with open(os.path.join(notes, 'answered'), 'a') as f:
                            f.write('%d\n' % tag)
                else:
                    link.to_program[0] = (due, data[n:], tag)
        os.write(1, link.flush_output())
        _, status = os.waitpid(pid, 0)
    finally:
        termios.tcsetattr(0, termios.TCSADRAIN, saved)
        os.close(control_keep)
    if os.WIFSIGNALED(status):
        signal.signal(os.WTERMSIG(status), signal.SIG_DFL)
        os.kill(os.getpid(), os.WTERMSIG(status))
    return os.WEXITSTATUS(status)


if __name__ == '__main__':
    sys.exit(main(sys.argv))
