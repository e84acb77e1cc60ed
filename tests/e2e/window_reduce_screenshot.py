#!/usr/bin/env python3
"""Reduces a screenshot of the window to the 640 x 200 picture it shows, or compares two pictures.

  window_reduce_screenshot.py reduce SHOT.xwd SX SY OUT.pbm [LEFT TOP [WIDTH HEIGHT]]
      SHOT.xwd is the window's drawing area as xwd writes it (true colour, 24 or 32 bits a
      pixel; the pixel values are read through the colour masks, not the colour map) or as a
      binary PPM (grim's, of a Wayland output), or with
      WIDTH and HEIGHT only that much of it from its top left (a terminal's whole cells, without
      the pixels past the last that no program can paint). The picture must be enlarged by
      exactly SX x SY and centred (or have its top left pixel at LEFT, TOP), every SX x SY block
      one flat colour, black or white, and all around it black. Writes a binary PBM (P4, 1 = a lit pixel, rows of 80 bytes). Exit status 1,
      with the first faults on standard error, when the screenshot is not such a picture.

  window_reduce_screenshot.py cells SHOT WIDTH HEIGHT OUT.ppm
      For a terminal whose window holds more than its cells (tool bars, a frame): finds the
      WIDTH x HEIGHT rectangle of the screenshot (xwd or PPM) whose edges are all black, as the
      program paints every cell, the lowest and leftmost such, and writes it as a binary PPM.
      Exit status 1 when there is none.

  window_reduce_screenshot.py compare GOT.pbm WANT.pbm
      Exit status 0 when both pictures are equal bit for bit; otherwise 1 and a description of
      where they differ, with the differing region drawn in text.
"""

import struct
import sys

WIDTH, HEIGHT = 640, 200
ROW_BYTES = WIDTH // 8


def read_netpbm(path, magic):
    with open(path, "rb") as f:
        data = f.read()
    fields = []
    pos = 0
    # Magic, width and height, separated by whitespace and comments.
    wanted = 3
    while len(fields) < wanted:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            while data[pos:pos + 1] not in (b"\n", b""):
                pos += 1
            continue
        start = pos
        while pos < len(data) and not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    pos += 1  # the single whitespace byte before the pixels
    if fields[0] != magic:
        raise SystemExit(f"{path}: not a {magic.decode()} image")
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[pos:]


def read_xwd(path):
    """The image of an xwd file as (width, height, packed RGB bytes)."""
    with open(path, "rb") as f:
        data = f.read()
    fields = struct.unpack(">25I", data[:100])
    if fields[1] != 7:
        fields = struct.unpack("<25I", data[:100])
    (header_size, version, pixmap_format, _depth, width, height, _xoffset, byte_order, _unit,
     _bit_order, _pad, bits_per_pixel, bytes_per_line, _visual, red_mask, green_mask, blue_mask,
     _bits_per_rgb, _entries, ncolors) = fields[:20]
    if version != 7 or pixmap_format != 2 or bits_per_pixel not in (24, 32):
        raise SystemExit(f"{path}: not a 24 or 32 bit ZPixmap xwd image")
    step = bits_per_pixel // 8
    start = header_size + 12 * ncolors
    image = data[start:start + bytes_per_line * height]
    if len(image) < bytes_per_line * height:
        raise SystemExit(f"{path}: image data cut short")
    # Each channel's byte within a pixel, from its mask and the image's byte order.
    offsets = []
    for mask in (red_mask, green_mask, blue_mask):
        shift = (mask & -mask).bit_length() - 1
        if mask >> shift != 0xFF or shift % 8:
            raise SystemExit(f"{path}: colour mask {mask:#x} is not one whole byte")
        offsets.append(shift // 8 if byte_order == 0 else step - 1 - shift // 8)
    if bytes_per_line != width * step:
        image = b"".join(image[y * bytes_per_line:y * bytes_per_line + width * step]
                         for y in range(height))
    rgb = bytearray(3 * width * height)
    for channel, offset in enumerate(offsets):
        rgb[channel::3] = image[offset::step]
    return width, height, bytes(rgb)


def read_ppm(path):
    """A binary PPM (P6, maxval 255, as grim writes it) as (width, height, packed RGB bytes)."""
    with open(path, "rb") as f:
        data = f.read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            while data[pos:pos + 1] not in (b"\n", b""):
                pos += 1
            continue
        start = pos
        while pos < len(data) and not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    pos += 1
    if fields[0] != b"P6" or fields[3] != b"255":
        raise SystemExit(f"{path}: not a P6 image of 8-bit channels")
    width, height = int(fields[1]), int(fields[2])
    pixels = data[pos:pos + 3 * width * height]
    if len(pixels) < 3 * width * height:
        raise SystemExit(f"{path}: image data cut short")
    return width, height, pixels


def read_shot(path):
    """A screenshot: xwd's format, or a binary PPM."""
    with open(path, "rb") as f:
        magic = f.read(2)
    return read_ppm(path) if magic == b"P6" else read_xwd(path)


def reduce_pixels(width, height, pixels, sx, sy, at=None):
    """The 640 x 200 picture (PBM rows, 1 = lit) that packed RGB pixels show enlarged SX x SY,
    centred or with its top left at AT; or None and the first faults."""
    pic_w, pic_h = WIDTH * sx, HEIGHT * sy
    left, top = at if at else ((width - pic_w) // 2, (height - pic_h) // 2)
    if left < 0 or top < 0 or left + pic_w > width or top + pic_h > height:
        return None, [f"a picture of {pic_w} x {pic_h} at ({left}, {top}) does not lie within "
                      f"the {width} x {height} shown"]
    faults = []

    def pixel(x, y):
        i = 3 * (y * width + x)
        return pixels[i:i + 3]

    black, white = b"\0\0\0", b"\xff\xff\xff"
    # The border: every pixel outside the picture is black.
    for y in range(height):
        inside_rows = top <= y < top + pic_h
        row = pixels[3 * y * width:3 * (y + 1) * width]
        if not inside_rows:
            if row.count(0) != len(row):
                faults.append(f"border row {y} is not black")
            continue
        if row[:3 * left].count(0) != 3 * left or row[3 * (left + pic_w):].count(0) != len(row) - 3 * (left + pic_w):
            faults.append(f"border beside row {y} is not black")
        if len(faults) > 10:
            break
    # The picture: flat blocks.
    bits = bytearray(ROW_BYTES * HEIGHT)
    for py in range(HEIGHT):
        for px in range(WIDTH):
            x0, y0 = left + px * sx, top + py * sy
            colour = pixel(x0, y0)
            if colour not in (black, white):
                faults.append(f"pixel ({px}, {py}) has colour {colour.hex()}")
            for dy in range(sy):
                i = 3 * ((y0 + dy) * width + x0)
                if pixels[i:i + 3 * sx] != colour * sx:
                    faults.append(f"block of pixel ({px}, {py}) is not flat")
                    break
            if colour == white:
                bits[py * ROW_BYTES + px // 8] |= 0x80 >> (px % 8)
        if len(faults) > 10:
            break
    if faults:
        return None, faults[:10]
    return bytes(bits), []


def find_cells(shot, cell_width, cell_height, out):
    width, height, pixels = read_shot(shot)
    black = b"\0\0\0"

    def black_row(y, x0):
        return pixels[3 * (y * width + x0):3 * (y * width + x0 + cell_width)] == black * cell_width

    def black_column(x, y0):
        return all(pixels[3 * (y * width + x):3 * (y * width + x) + 3] == black
                   for y in range(y0, y0 + cell_height))

    for y0 in range(height - cell_height, -1, -1):
        for x0 in range(0, width - cell_width + 1):
            if (black_row(y0 + cell_height - 1, x0) and black_row(y0, x0) and
                    black_column(x0, y0) and black_column(x0 + cell_width - 1, y0)):
                _, _, area = crop(width, height, pixels[3 * y0 * width:], (width, cell_height))
                rows = b"".join(area[3 * (y * width + x0):3 * (y * width + x0 + cell_width)]
                                for y in range(cell_height))
                with open(out, "wb") as f:
                    f.write(b"P6\n%d %d\n255\n" % (cell_width, cell_height) + rows)
                return 0
    print(f"no {cell_width} x {cell_height} rectangle with black edges in the {width} x {height} shot",
          file=sys.stderr)
    return 1


def write_pbm(path, bits):
    with open(path, "wb") as f:
        f.write(b"P4\n640 200\n" + bits)


def crop(width, height, pixels, area):
    """The top left AREA (width, height) of packed RGB pixels."""
    w, h = area
    if w > width or h > height:
        raise SystemExit(f"the area {w} x {h} is larger than the {width} x {height} shot")
    return w, h, b"".join(pixels[3 * y * width:3 * (y * width + w)] for y in range(h))


def reduce(shot, sx, sy, out, at=None, area=None):
    width, height, pixels = read_shot(shot)
    if area:
        width, height, pixels = crop(width, height, pixels, area)
    bits, faults = reduce_pixels(width, height, pixels, sx, sy, at)
    if bits is None:
        for fault in faults:
            print(fault, file=sys.stderr)
        return 1
    write_pbm(out, bits)
    return 0


def read_pbm(path):
    width, height, pixels = read_netpbm(path, b"P4")
    if (width, height) != (WIDTH, HEIGHT) or len(pixels) < ROW_BYTES * HEIGHT:
        raise SystemExit(f"{path}: not a 640 x 200 picture")
    return pixels[:ROW_BYTES * HEIGHT]


def compare(got_path, want_path):
    return compare_bits(read_pbm(got_path), read_pbm(want_path))


def compare_bits(got, want):
    """0 when both pictures are equal; else 1, with where they differ on standard error."""
    if got == want:
        return 0

    def lit(bits, x, y):
        return bits[y * ROW_BYTES + x // 8] & (0x80 >> (x % 8)) != 0

    differ = [(x, y) for y in range(HEIGHT) for x in range(WIDTH) if lit(got, x, y) != lit(want, x, y)]
    xs, ys = [p[0] for p in differ], [p[1] for p in differ]
    x0, x1, y0, y1 = min(xs), max(xs), min(ys), max(ys)
    print(f"{len(differ)} pixels differ, within x {x0}-{x1}, y {y0}-{y1} "
          f"(text rows {y0 // 8 + 1}-{y1 // 8 + 1}, columns {x0 // 8 + 1}-{x1 // 8 + 1})",
          file=sys.stderr)
    # The region drawn in text: '#' lit in both, '+' lit only in the screenshot, '-' only in the
    # reference, '.' dark in both. Kept to a readable size.
    x1, y1 = min(x1, x0 + 119), min(y1, y0 + 39)
    for y in range(y0, y1 + 1):
        line = ""
        for x in range(x0, x1 + 1):
            g, w = lit(got, x, y), lit(want, x, y)
            line += "#" if g and w else "+" if g else "-" if w else "."
        print(line, file=sys.stderr)
    return 1


def main(argv):
    if len(argv) in (6, 8, 10) and argv[1] == "reduce":
        at = (int(argv[6]), int(argv[7])) if len(argv) >= 8 else None
        area = (int(argv[8]), int(argv[9])) if len(argv) == 10 else None
        return reduce(argv[2], int(argv[3]), int(argv[4]), argv[5], at, area)
    if len(argv) == 6 and argv[1] == "cells":
        return find_cells(argv[2], int(argv[3]), int(argv[4]), argv[5])
    if len(argv) == 4 and argv[1] == "compare":
        return compare(argv[2], argv[3])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
