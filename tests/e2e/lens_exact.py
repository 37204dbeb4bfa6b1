#!/usr/bin/env python3
"""The lens in a screenshot of the window, pixel for pixel.

    lens_exact.py PICTURE.pcx NAME ZOOM LX LY SHOT.png
        the window shows PICTURE with the lens square's top left corner at picture pixel
        LX,LY at ZOOM: every lens pixel shows the picture pixel the lens table gives it,
        every other pixel its own

The expected frame is worked out here from the picture file and the lens's geometry. The
texts the viewer writes into the picture are not painted: pixels that show a place inside
a text's cells are left out, the cells taken from the texts' placement (NAME is the name
the viewer was given, centred at row 96).
"""

import math
import os
import sys

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from shot import PW, PH, dac_colour, picture_pixels  # noqa: E402


def round_away(v):
    return int(math.floor(abs(v) + 0.5)) * (1 if v >= 0 else -1)


def signed_byte(v):
    v &= 0xFF
    return v - 256 if v >= 128 else v


def lens_table(zoom):
    """(ox, oy) for lens column x and row y: a sphere of radius 40 over the lens centre."""
    factor = (1.0 / zoom) * 40.0
    table = {}
    for y in range(80):
        for x in range(80):
            dx, dy = x - 40, y - 40
            d2 = dx * dx + dy * dy
            if d2 >= 1600:
                table[x, y] = (0, 0)
                continue
            h = round_away(math.sqrt(float(1600 - d2)))
            ox = round_away((factor - h) * (dx / h))
            oy = round_away((factor - h) * (dy / h))
            table[x, y] = (signed_byte(ox), signed_byte(oy))
    return table


def text_cells(name):
    """The picture pixels that the viewer's texts may have changed."""
    boxes = [(0, 0, 19), (0, 8, 30), ((PW - 8 * len(name)) // 2, 96, len(name)), (160, 192, 20), (0, 192, 11)]
    cells = set()
    for left, top, n in boxes:
        for y in range(top, top + 8):
            for x in range(left, left + 8 * n):
                cells.add(y * PW + x)
    return cells


def check(picture, name, zoom, lx, ly, shot):
    src = Image.open(picture)
    pal = src.getpalette()
    pixels = list(src.getdata())
    colour = [dac_colour(pal[3 * i:3 * i + 3]) for i in range(256)]
    texts = text_cells(name)
    table = lens_table(zoom)
    got = picture_pixels(shot)
    wrong, checked, enlarged = [], 0, 0
    for y in range(PH):
        for x in range(PW):
            own = y * PW + x
            where = own
            if lx <= x < lx + 80 and ly <= y < ly + 80:
                ox, oy = table[x - lx, y - ly]
                sample = own + oy * PW + ox  # one linear index: a row's end runs on into the next
                if 0 <= sample < PW * PH:
                    where = sample
                    enlarged += sample != own
            if where in texts:
                continue
            checked += 1
            want = colour[pixels[where]]
            if got[y][x] != want:
                wrong.append((x, y))
    print('lens at %d,%d, zoom %d: %d pixels checked, %d of them showing another place, %d wrong%s' %
          (lx, ly, zoom, checked, enlarged, len(wrong), (', first at %d,%d' % wrong[0]) if wrong else ''))
    return not wrong and enlarged > 3000


if __name__ == '__main__':
    if len(sys.argv) != 7:
        print(__doc__)
        sys.exit(2)
    a = sys.argv
    sys.exit(0 if check(a[1], a[2], int(a[3]), int(a[4]), int(a[5]), a[6]) else 1)
