#!/usr/bin/env python3
"""Runs the program again and again under a limit on its address space (ulimit -v), one limit
every page, from the least under which the program itself starts to past the least under which
a whole run succeeds, so that memory runs out at every point where the program asks the system
for more. Each run goes from the title through a trip to the farewell in a terminal of its own
(a pseudo-terminal that answers the start-up queries as a text terminal, or as one that takes
sixel images), and must end in one of two ways: the whole run, its record appended and status
0, or the report "Out of memory" on standard error with status 1. Either way the terminal must
be given back: its modes as they were and the alternate screen left. A crash (a signal) fails.

  memory_sweep.py PROGRAM
"""

import concurrent.futures
import os
import pty
import resource
import select
import shutil
import struct
import sys
import tempfile
import termios
import fcntl
import time

PAGE_KB = 4
KEYS = [b" ", b"g", b"300\r", b"10\r", b"q", b" "]
OLD_LOG = b'30,"01-05-1999"\r\n'
ENTER_ALTERNATE = b"\x1b[?1049h"
LEAVE_ALTERNATE = b"\x1b[?1049l"


def answers(data, sixel):
    """What a terminal answers to the queries in data."""
    reply = b""
    if sixel:
        if b"\x1b[14t" in data:
            reply += b"\x1b[4;500;800t"
        if b"\x1b[16t" in data:
            reply += b"\x1b[6;20;10t"
        if b"\x1b[?2;1S" in data:
            reply += b"\x1b[?2;0;1600;1200S"
    if b"\x1b[6n" in data:
        reply += b"\x1b[1;4R"
    if b"\x1b[c" in data:
        reply += b"\x1b[?62;4;22c" if sixel else b"\x1b[?62;22c"
    return reply


def run(program, limit_kb, sixel):
    """One run under the limit: (outcome, detail), outcome one of "loader", "whole",
    "out of memory", "failed"."""
    workdir = tempfile.mkdtemp(prefix="tankora-memory.")
    try:
        with open(os.path.join(workdir, "mileage.dat"), "wb") as log:
            log.write(OLD_LOG)
        main, side = pty.openpty()
        fcntl.ioctl(side, termios.TIOCSWINSZ, struct.pack("4H", 25, 80, 0, 0))
        modes_before = termios.tcgetattr(side)
        pid = os.fork()
        if pid == 0:
            try:
                os.close(main)
                os.setsid()
                fcntl.ioctl(side, termios.TIOCSCTTY, 0)
                for fd in (0, 1):
                    os.dup2(side, fd)
                error = os.open(os.path.join(workdir, "stderr"), os.O_WRONLY | os.O_CREAT, 0o644)
                os.dup2(error, 2)
                os.chdir(workdir)
                env = {"TERM": "xterm-256color", "PATH": "/usr/bin:/bin", "LC_ALL": "C.UTF-8"}
                limit = limit_kb * 1024
                resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
                os.execve(program, [program], env)
            finally:
                os._exit(127)
        output = b""
        keys = list(KEYS)
        quiet_since = time.monotonic()
        deadline = time.monotonic() + 30
        status = None
        while status is None and time.monotonic() < deadline:
            ready, _, _ = select.select([main], [], [], 0.02)
            if ready:
                try:
                    data = os.read(main, 65536)
                except OSError:
                    data = b""
                if data:
                    output += data
                    reply = answers(data, sixel)
                    if reply:
                        os.write(main, reply)
                    quiet_since = time.monotonic()
                    continue
            # A key once the screen has been still for a moment: the program waits for one.
            if keys and time.monotonic() - quiet_since > 0.06:
                os.write(main, keys.pop(0))
                quiet_since = time.monotonic()
            done, code = os.waitpid(pid, os.WNOHANG)
            if done:
                status = code
        if status is None:
            os.kill(pid, 9)
            os.waitpid(pid, 0)
            return "failed", "did not end within 30 s"
        # What the program wrote before it ended and has not been read yet.
        while select.select([main], [], [], 0)[0]:
            try:
                data = os.read(main, 65536)
            except OSError:
                break
            if not data:
                break
            output += data
        modes_after = termios.tcgetattr(side)
        os.close(main)
        os.close(side)
        with open(os.path.join(workdir, "stderr"), "rb") as f:
            errors = f.read()
        with open(os.path.join(workdir, "mileage.dat"), "rb") as f:
            log = f.read()
        if os.WIFSIGNALED(status):
            # Below the least limit the dynamic loader itself may fail, before the program.
            if not output and not errors:
                return "loader", f"signal {os.WTERMSIG(status)} before any output"
            return "failed", f"signal {os.WTERMSIG(status)}; standard error {errors[:200]!r}"
        code = os.WEXITSTATUS(status)
        # The dynamic loader fails with status 127 before the program runs: it could not map a
        # library, or mapped them all and then had no memory for its own set-up, which it says
        # in its own words (not the program's "Out of memory", which ends with status 1).
        if code == 127 and not output and (b"error while loading shared libraries" in errors
                                           or errors.strip() == b"out of memory"):
            return "loader", "the loader could not map the program"
        if modes_after != modes_before:
            return "failed", "the terminal's modes were not given back"
        if output.rfind(ENTER_ALTERNATE) > output.rfind(LEAVE_ALTERNATE):
            return "failed", "the alternate screen was not left"
        if code == 0:
            if not (log.startswith(OLD_LOG) and log.count(b"\r\n") == 2):
                return "failed", f"status 0 but the log holds {log!r}"
            return "whole", ""
        if code == 1 and b"Out of memory" in errors:
            if log[: len(OLD_LOG)] != OLD_LOG:
                return "failed", f"the old record was changed: {log!r}"
            return "out of memory", ""
        return "failed", f"status {code}; standard error {errors[:200]!r}"
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


def least(program, sixel, low, high, good):
    """The least limit in [low, high] (in pages) for which good(outcome) holds, outcomes being
    bad below it and good from it on."""
    while low < high:
        middle = (low + high) // 2
        if good(run(program, middle * PAGE_KB, sixel)[0]):
            high = middle
        else:
            low = middle + 1
    return low


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    program = os.path.abspath(argv[1])
    failures = 0
    workers = max(2, min(8, (os.cpu_count() or 2) // 2))
    for sixel in (False, True):
        terminal = "a sixel terminal" if sixel else "a text terminal"
        low, high = 256 // PAGE_KB, 1024 * 1024 // PAGE_KB
        floor = least(program, sixel, low, high, lambda outcome: outcome != "loader")
        ceiling = least(program, sixel, floor, high, lambda outcome: outcome == "whole")
        # Past the ceiling a little, where every run must be whole.
        limits = [page * PAGE_KB for page in range(floor, ceiling + 64 // PAGE_KB)]
        counts = {}
        with concurrent.futures.ThreadPoolExecutor(workers) as pool:
            results = pool.map(lambda kb: (kb, run(program, kb, sixel)), limits)
            for kb, (outcome, detail) in results:
                counts[outcome] = counts.get(outcome, 0) + 1
                past = kb >= ceiling * PAGE_KB
                if outcome == "failed" or outcome == "loader" or (past and outcome != "whole"):
                    failures += 1
                    print(f"FAIL: {terminal}, ulimit -v {kb}: {outcome} {detail}", file=sys.stderr)
        print(f"{terminal}: ulimit -v {floor * PAGE_KB} to {limits[-1]} KB, every "
              f"{PAGE_KB} KB: " + ", ".join(f"{n} {k}" for k, n in sorted(counts.items())))
    if failures:
        print(f"{failures} failure(s)", file=sys.stderr)
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
