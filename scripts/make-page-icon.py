#!/usr/bin/env python3
# Draws the page's icon (src/backends/browser/page/icon-192.png and icon-512.png): a one-bit
# screen on a 64 x 64 grid, a double frame, the trip's bar with its halftone, the x axis and a
# trend line, white on black, enlarged by whole factors with ImageMagick.
import os
import subprocess
import tempfile

N = 64
grid = [[0] * N for _ in range(N)]


def rect(x0, y0, x1, y1):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            grid[y][x] = 1


def frame(x0, y0, x1, y1, t):
    rect(x0, y0, x1, y0 + t - 1)
    rect(x0, y1 - t + 1, x1, y1)
    rect(x0, y0, x0 + t - 1, y1)
    rect(x1 - t + 1, y0, x1, y1)


def line(x0, y0, x1, y1, t):
    dx, dy = abs(x1 - x0), -abs(y1 - y0)
    sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
    e = dx + dy
    while True:
        rect(x0, y0, x0 + t - 1, y0 + t - 1)
        if x0 == x1 and y0 == y1:
            break
        e2 = 2 * e
        if e2 >= dy:
            e += dy
            x0 += sx
        if e2 <= dx:
            e += dx
            y0 += sy


frame(4, 4, 59, 59, 3)
frame(10, 10, 53, 53, 1)
rect(16, 26, 23, 48)
for x in range(16, 24, 2):
    for y in range(28, 47, 2):
        grid[y][x + (y // 2) % 2] = 0
rect(27, 50, 48, 50)
line(28, 44, 34, 34, 2)
line(34, 34, 39, 38, 2)
line(39, 38, 46, 20, 2)

page = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'src/backends/browser/page')
with tempfile.TemporaryDirectory() as work:
    pbm = os.path.join(work, 'icon.pbm')
    with open(pbm, 'w') as out:
        out.write('P1\n%d %d\n' % (N, N))
        for row in grid:
            out.write(' '.join('0' if v else '1' for v in row) + '\n')
    for size in (192, 512):
        subprocess.run(['convert', pbm, '-filter', 'point', '-resize', '%dx%d' % (size, size),
                        '-depth', '1', '-type', 'bilevel',
                        os.path.join(page, 'icon-%d.png' % size)], check=True)
