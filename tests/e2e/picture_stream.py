#!/usr/bin/env python3
"""Runs the program on a pseudo-terminal that answers its start-up queries as a sixel or a
kitty terminal would, types keys at it, and rebuilds from the bytes it writes what such a
terminal would show: sixel images decoded by sixel2png (libsixel) and pasted at the cursor's
cell, kitty images decoded here (base64, then zlib for raw pixels or pngtopnm for PNG files)
and their frame edits applied. After each stage of keys the rebuilt screen, reduced by the
factors, must come to equal the stage's picture. A kitty terminal answers the frame edit the
start-up tries; kitty-no-frames is one that takes images but edits no frames (it ignores
them, as konsole does), so only whole images show there.

  picture_stream.py sixel|kitty|kitty-no-frames GEOMETRY KEEP_DIR PROGRAM [ARG...] -- STAGE...
      GEOMETRY  COLUMNSxROWS,CELL_WIDTHxCELL_HEIGHT,FXxFY[,LIMIT_WIDTHxLIMIT_HEIGHT]: the
                terminal's size, the factors the program must choose there and, for sixel, the
                largest image the terminal says it draws
      STAGE     KEYS=WANT.pbm: the bytes to type (Python escapes: \\r is Enter), then the
                picture to wait for; KEYS may be empty
Exit status 0 when every stage showed its picture; 1 otherwise, with the rebuilt screen of the
failing stage kept in KEEP_DIR.
"""

import base64
import fcntl
import os
import re
import select
import struct
import subprocess
import sys
import tempfile
import termios
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import window_reduce_screenshot as pictures  # noqa: E402

STAGE_SECONDS = 10


class Screen:
    """What a terminal shows: a black text area of pixels, with images over it."""

    def __init__(self, width, height, cell):
        self.width, self.height, self.cell = width, height, cell
        self.clear()
        self.row = self.column = 0
        self.images = {}  # kitty: id -> [width, height, rgb bytearray, left, top or None]

    def clear(self):
        self.pixels = bytearray(3 * self.width * self.height)

    def paste(self, left, top, width, height, rgb):
        # Sixel images that reach past the text area are cut at its edges, as terminals do.
        for y in range(height):
            if not 0 <= top + y < self.height:
                continue
            w = min(width, self.width - left)
            at = 3 * ((top + y) * self.width + left)
            self.pixels[at:at + 3 * w] = rgb[3 * y * width:3 * (y * width + w)]

    def shown(self):
        """The text area with the kitty images drawn over it."""
        out = bytearray(self.pixels)
        saved, self.pixels = self.pixels, out
        for width, height, rgb, left, top in self.images.values():
            if top is not None:  # stored but not placed
                self.paste(left, top, width, height, rgb)
        self.pixels = saved
        return bytes(out)


def read_ppm(data):
    fields = data.split(maxsplit=4)
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError("pngtopnm did not write an 8-bit PPM")
    return int(fields[1]), int(fields[2]), fields[4]


def decode_sixel(image, work):
    """The pixels of one sixel image, as libsixel decodes it."""
    source, png = os.path.join(work, "image.six"), os.path.join(work, "image.png")
    with open(source, "wb") as f:
        f.write(image)
    subprocess.run(["sixel2png", "-i", source, "-o", png], check=True)
    ppm = subprocess.run(["pngtopnm", png], check=True, capture_output=True).stdout
    return read_ppm(ppm)


def decode_png(data, work):
    """The pixels of a PNG file, as netpbm decodes it (a PBM for a one-bit PNG: 1 is black)."""
    pnm = subprocess.run(["pngtopnm"], input=data, check=True, capture_output=True).stdout
    if not pnm.startswith(b"P4"):
        return read_ppm(pnm)
    magic, width, height, bits = pnm.split(maxsplit=3)
    width, height = int(width), int(height)
    row_bytes = (width + 7) // 8
    rows = (b"".join(ONE_BIT_RGB[b] for b in bits[y * row_bytes:(y + 1) * row_bytes])[:3 * width]
            for y in range(height))
    return width, height, b"".join(rows)


# Each byte of a PBM row as the RGB of its eight pixels, the first in the top bit.
ONE_BIT_RGB = [b"".join(b"\x00\x00\x00" if byte & (0x80 >> i) else b"\xff\xff\xff"
                        for i in range(8)) for byte in range(256)]


def keys_of(text):
    return dict(pair.split("=", 1) for pair in text.split(",") if "=" in pair)


class Stream:
    """Reads what the program writes and applies it to the screen."""

    def __init__(self, protocol, screen, work):
        self.protocol, self.screen, self.work = protocol, screen, work
        self.pending = b""
        self.loading = None  # kitty: the keys and payload of a command sent in chunks
        self.queries_seen = False

    def feed(self, data):
        self.pending += data
        while True:
            used = self.take_one()
            if used == 0:
                return
            self.pending = self.pending[used:]

    def take_one(self):
        p = self.pending
        if not p:
            return 0
        if p[0] != 0x1B:
            nxt = p.find(b"\x1b")
            return len(p) if nxt < 0 else nxt
        if p[1:2] in (b"P", b"_"):
            end = p.find(b"\x1b\\")
            if end < 0:
                return 0
            if p[1:2] == b"P":
                self.sixel(p[:end + 2])
            else:
                self.kitty(p[2:end])
            return end + 2
        m = re.match(rb"\x1b\[([0-9;?]*)([ -/]*)([@-~])", p)
        if not m:
            return 0 if len(p) < 32 else 1
        parameters, final = m.group(1), m.group(3)
        if final == b"H":
            row, _, column = parameters.partition(b";")
            self.screen.row = int(row or 1) - 1
            self.screen.column = int(column or 1) - 1
        elif final == b"J" and parameters == b"2":
            self.screen.clear()
        elif final == b"c":
            self.queries_seen = True
        return m.end()

    def sixel(self, image):
        if not image.startswith(b"\x1bPq"):
            raise ValueError("a device control string that is no sixel image")
        width, height, rgb = decode_sixel(image, self.work)
        cw, ch = self.screen.cell
        self.screen.paste(self.screen.column * cw, self.screen.row * ch, width, height, rgb)

    def kitty(self, body):
        if not body.startswith(b"G"):
            return
        control, _, payload = body[1:].partition(b";")
        keys = keys_of(control.decode())
        if self.loading is None:
            self.loading = [keys, b""]
        self.loading[1] += payload
        if keys.get("m") == "1":
            return
        keys, payload = self.loading
        self.loading = None
        data = base64.b64decode(payload)
        action = keys.get("a", "t")
        image_id = int(keys.get("i", "0"))
        if action == "q":
            return
        if action == "d":
            self.screen.images.pop(image_id, None)
            return
        if keys.get("f") == "100":
            width, height, data = decode_png(data, self.work)
        elif keys.get("f") == "24":
            if keys.get("o") == "z":
                data = zlib.decompress(data)
            width, height = int(keys["s"]), int(keys["v"])
        else:
            raise ValueError(f"kitty image format {keys.get('f')} is unknown to this check")
        if len(data) != 3 * width * height:
            raise ValueError(f"kitty image data of {len(data)} bytes for {width} x {height}")
        if action in ("t", "T"):
            left = top = None
            if action == "T":
                cw, ch = self.screen.cell
                left = self.screen.column * cw + int(keys.get("X", "0"))
                top = self.screen.row * ch + int(keys.get("Y", "0"))
            self.screen.images[image_id] = [width, height, bytearray(data), left, top]
        elif action == "f":
            if self.protocol == "kitty-no-frames":
                return
            # A frame edit: the rectangle replaces the image's pixels there (X=1, or blended by
            # default, which for opaque pixels such as the start-up probe's is the same).
            if keys.get("r") != "1" or keys.get("X", "1") != "1":
                raise ValueError(f"a frame edit this check does not know: {keys}")
            image = self.screen.images[image_id]
            x0, y0 = int(keys.get("x", "0")), int(keys.get("y", "0"))
            for y in range(height):
                at = 3 * ((y0 + y) * image[0] + x0)
                image[2][at:at + 3 * width] = data[3 * y * width:3 * (y + 1) * width]
        else:
            raise ValueError(f"kitty action {action} is unknown to this check")


def parse_size(text):
    a, b = text.split("x")
    return int(a), int(b)


def main(argv):
    if "--" not in argv or len(argv) < 6:
        print(__doc__, file=sys.stderr)
        return 2
    split = argv.index("--")
    protocol, geometry, keep = argv[1], argv[2].split(","), argv[3]
    program, stages = argv[4:split], argv[split + 1:]
    columns, rows = parse_size(geometry[0])
    cell = parse_size(geometry[1])
    fx, fy = parse_size(geometry[2])
    limit = parse_size(geometry[3]) if len(geometry) > 3 else None
    width, height = columns * cell[0], rows * cell[1]
    # Where the picture must stand, by the program's rule: centred in the text area, kitty to
    # the pixel, sixel to the cell and in the rows above the last.
    if protocol == "sixel":
        left = (width - 640 * fx) // 2 // cell[0] * cell[0]
        top = ((rows - 1) * cell[1] - 200 * fy) // 2 // cell[1] * cell[1]
    else:
        left, top = (width - 640 * fx) // 2, (height - 200 * fy) // 2

    answers = (f"\x1b[4;{height};{width}t\x1b[6;{cell[1]};{cell[0]}t".encode())
    if protocol == "sixel":
        if limit:
            answers += f"\x1b[?2;0;{limit[0]};{limit[1]}S".encode()
        answers += b"\x1b[1;4R\x1b[?63;1;4;22c"
    else:
        frames = b"" if protocol == "kitty-no-frames" else b"\x1b_Gi=32,r=1;OK\x1b\\"
        answers = b"\x1b_Gi=31;OK\x1b\\" + frames + answers + b"\x1b[1;4R\x1b[?62;22c"

    master, slave = os.openpty()
    # The size is set before the program starts, so that its first look finds it.
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("4H", rows, columns, width, height))
    pid = os.fork()
    if pid == 0:
        os.close(master)
        os.setsid()
        fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
        os.dup2(slave, 0)
        os.dup2(slave, 1)
        os.close(slave)
        try:
            # The program's terminal is this script, an xterm-like one: no multiplexer's.
            for name in ('TMUX', 'STY'):
                os.environ.pop(name, None)
            os.environ['TERM'] = 'xterm-256color'
            os.execv(program[0], program)
        finally:
            os._exit(127)
    os.close(slave)

    work = tempfile.mkdtemp()
    screen = Screen(width, height, cell)
    stream = Stream(protocol, screen, work)
    answered = False
    failed = False

    # Reads for up to SECONDS: "bytes" when some came, "quiet" when none did, "closed" when the
    # program has let go of the terminal.
    def read_for(seconds):
        nonlocal answered
        ready, _, _ = select.select([master], [], [], seconds)
        if not ready:
            return "quiet"
        try:
            data = os.read(master, 65536)
        except OSError:
            return "closed"
        if not data:
            return "closed"
        stream.feed(data)
        if stream.queries_seen and not answered:
            answered = True
            os.write(master, answers)
        return "bytes"

    for number, stage in enumerate(stages, 1):
        keys, _, want_path = stage.rpartition("=")
        want = pictures.read_pbm(want_path)
        if keys:
            while not answered and read_for(STAGE_SECONDS) == "bytes":
                pass
            os.write(master, keys.encode().decode("unicode_escape").encode("latin-1"))
        deadline = time.monotonic() + STAGE_SECONDS
        got, faults = None, ["nothing was shown"]
        state = "bytes"
        while time.monotonic() < deadline and state != "closed":
            state = read_for(0.1)
            if state != "quiet":
                continue
            # Looked at once the bytes stop for a moment: a screen half drawn is no answer.
            got, faults = pictures.reduce_pixels(width, height, screen.shown(), fx, fy,
                                                 (left, top))
            if got == want:
                break
        if got == want:
            print(f"ok: {protocol} stage {number} ({keys!r})")
            continue
        failed = True
        print(f"FAIL: {protocol} stage {number} ({keys!r}) does not show {want_path}",
              file=sys.stderr)
        for fault in faults:
            print(fault, file=sys.stderr)
        os.makedirs(keep, exist_ok=True)
        with open(os.path.join(keep, f"{protocol}-stage-{number}.ppm"), "wb") as f:
            f.write(f"P6\n{width} {height}\n255\n".encode() + screen.shown())
        if got is not None:
            pictures.compare_bits(got, want)
        break
    try:
        os.kill(pid, 15)
    except ProcessLookupError:
        pass
    os.waitpid(pid, 0)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
