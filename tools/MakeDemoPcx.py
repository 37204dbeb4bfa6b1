#!/usr/bin/env python3
"""Writes samples/demo.pcx, the picture `make run` opens: 320x200, 256 colours, PCX version 5.

The picture is made to show the lens at work: a star of fine spokes, a colour wheel, a zone
plate, rulers, gradients, checkerboards down to single pixels, rings and text too small to
read without the lens. The viewer writes its own texts in the palette's brightest colour at
the top left, across the middle and along the bottom, so those places stay dark, and only
the last palette entry is pure white.

    tools/MakeDemoPcx.py [output.pcx]
"""

import colorsys
import math
import os
import struct
import sys

W, H = 320, 200

# Palette layout.
BLACK = 0
GREY0, GREYS = 1, 63  # 1..63: a grey ramp, dark to light (never quite white)
HUE0, HUES, SATS = 64, 32, 4  # 64..191: 32 hues at 4 saturations
NAVY0, NAVYS = 192, 32  # 192..223: the dark blue background
FIRE0, FIRES = 224, 16  # 224..239: black through red and orange to yellow
NAMED0 = 240  # 240..254: plain colours
WHITE = 255

NAMED = [
    (255, 40, 40), (40, 220, 60), (50, 90, 255), (255, 230, 40), (40, 230, 230),
    (235, 60, 235), (255, 140, 20), (255, 150, 190), (170, 255, 60), (110, 190, 255),
    (150, 70, 220), (150, 90, 40), (200, 200, 200), (70, 70, 70), (230, 190, 90),
]
RED, GREEN, BLUE, YELLOW, CYAN, MAGENTA, ORANGE, PINK, LIME, SKY, PURPLE = range(NAMED0, NAMED0 + 11)
LIGHTGREY, DARKGREY, GOLD = NAMED0 + 12, NAMED0 + 13, NAMED0 + 14


def grey(level):  # level 0..62
    return GREY0 + max(0, min(GREYS - 1, int(round(level))))


def hue(h, s=SATS - 1):  # h 0..31, s 0 (pale) .. 3 (full)
    return HUE0 + s * HUES + h % HUES


def palette():
    p = [(0, 0, 0)] * 256
    for i in range(GREYS):
        v = int(round(8 + i * 232 / (GREYS - 1)))
        p[GREY0 + i] = (v, v, v)
    for s in range(SATS):
        for h in range(HUES):
            r, g, b = colorsys.hsv_to_rgb(h / HUES, (s + 1) / SATS, 1.0)
            p[HUE0 + s * HUES + h] = (int(r * 255), int(g * 255), int(b * 255))
    for i in range(NAVYS):
        t = i / (NAVYS - 1)
        p[NAVY0 + i] = (int(4 + 24 * t), int(6 + 34 * t), int(24 + 72 * t))
    for i in range(FIRES):
        t = (i + 1) / FIRES
        p[FIRE0 + i] = (int(255 * min(1, 2 * t)), int(255 * max(0, 2 * t - 1)), int(60 * max(0, 3 * t - 2)))
    for i, c in enumerate(NAMED):
        p[NAMED0 + i] = c
    p[WHITE] = (255, 255, 255)
    return p


# A 3x5 font for the text that only the lens can make out: five rows of three pixels.
TINY = {
    "A": ".#. #.# ### #.# #.#", "B": "##. #.# ##. #.# ##.", "C": ".## #.. #.. #.. .##",
    "D": "##. #.# #.# #.# ##.", "E": "### #.. ##. #.. ###", "F": "### #.. ##. #.. #..",
    "G": ".## #.. #.# #.# .##", "H": "#.# #.# ### #.# #.#", "I": "### .#. .#. .#. ###",
    "J": "..# ..# ..# #.# .#.", "K": "#.# #.# ##. #.# #.#", "L": "#.. #.. #.. #.. ###",
    "M": "#.# ### ### #.# #.#", "N": "##. #.# #.# #.# #.#", "O": ".#. #.# #.# #.# .#.",
    "P": "##. #.# ##. #.. #..", "Q": ".#. #.# #.# ##. .##", "R": "##. #.# ##. #.# #.#",
    "S": ".## #.. .#. ..# ##.", "T": "### .#. .#. .#. .#.", "U": "#.# #.# #.# #.# ###",
    "V": "#.# #.# #.# #.# .#.", "W": "#.# #.# ### ### #.#", "X": "#.# #.# .#. #.# #.#",
    "Y": "#.# #.# .#. .#. .#.", "Z": "### ..# .#. #.. ###", "0": "### #.# #.# #.# ###",
    "1": ".#. ##. .#. .#. ###", "2": "##. ..# .#. #.. ###", "3": "##. ..# .#. ..# ##.",
    "4": "#.# #.# ### ..# ..#", "5": "### #.. ##. ..# ##.", "6": ".## #.. ### #.# ###",
    "7": "### ..# .#. .#. .#.", "8": "### #.# ### #.# ###", "9": "### #.# ### ..# ##.",
    " ": "... ... ... ... ...", ".": "... ... ... ... .#.", "-": "... ... ### ... ...",
    ":": "... .#. ... .#. ...", "/": "..# ..# .#. #.. #..", "+": "... .#. ### .#. ...",
    "=": "... ### ... ### ...",
}


class Picture:
    def __init__(self):
        self.px = bytearray(W * H)

    def put(self, x, y, c):
        if 0 <= x < W and 0 <= y < H:
            self.px[y * W + x] = c

    def fill(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.put(x, y0, c)
            self.put(x, y1, c)
        for y in range(y0, y1 + 1):
            self.put(x0, y, c)
            self.put(x1, y, c)

    def tiny_text(self, x, y, text, c):
        for ch in text:
            for r, row in enumerate(TINY[ch].split()):
                for j, bit in enumerate(row):
                    if bit == "#":
                        self.put(x + j, y + r, c)
            x += 4


def background(pic):
    # A dark diagonal blue, dark enough for the viewer's white text anywhere.
    for y in range(H):
        for x in range(W):
            t = (x / W * 0.6 + y / H * 0.4)
            pic.put(x, y, NAVY0 + int(t * (NAVYS - 1) * 0.7))


def swatches(pic):
    colours = [RED, ORANGE, YELLOW, GREEN, CYAN, BLUE, PURPLE, MAGENTA]
    for i, c in enumerate(colours):
        x = 248 + 9 * i
        pic.fill(x, 3, x + 7, 12, c)
        pic.put(x + 3, 7, WHITE if i % 2 else BLACK)  # a single pixel in each


def siemens_star(pic, x0, y0, x1, y1):
    cx, cy = (x0 + x1) / 2 + 0.5, (y0 + y1) / 2 + 0.5
    radius, spokes = min(x1 - x0, y1 - y0) / 2 - 2, 24
    pic.fill(x0, y0, x1, y1, grey(3))
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            light = inside = 0
            for sy in range(4):
                for sx in range(4):
                    dx, dy = x + (sx + 0.5) / 4 - cx, y + (sy + 0.5) / 4 - cy
                    if dx * dx + dy * dy <= radius * radius:
                        inside += 1
                        a = math.atan2(dy, dx) % (2 * math.pi)
                        light += int(a / (2 * math.pi) * 2 * spokes) % 2 == 0
            if inside:
                pic.put(x, y, grey(3 + (light / 16) * 59))
    pic.frame(x0 - 1, y0 - 1, x1 + 1, y1 + 1, grey(30))


def colour_wheel(pic, x0, y0, x1, y1):
    cx, cy = (x0 + x1) / 2 + 0.5, (y0 + y1) / 2 + 0.5
    radius = min(x1 - x0, y1 - y0) / 2 - 2
    pic.fill(x0, y0, x1, y1, grey(3))
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            dx, dy = x + 0.5 - cx, y + 0.5 - cy
            r = math.hypot(dx, dy)
            if r < radius:
                h = int((math.atan2(-dy, dx) / (2 * math.pi) % 1) * HUES)
                pic.put(x, y, hue(h, min(SATS - 1, int(r / radius * SATS))))
            elif r < radius + 1:
                pic.put(x, y, grey(40))
    pic.frame(x0 - 1, y0 - 1, x1 + 1, y1 + 1, grey(30))


def zone_plate(pic, x0, y0, x1, y1):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    k = 0.03  # the rings reach two pixels a cycle near the corners
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            r2 = (x - cx) ** 2 + (y - cy) ** 2
            pic.put(x, y, grey((0.5 + 0.5 * math.cos(k * r2)) * 62))
    pic.frame(x0 - 1, y0 - 1, x1 + 1, y1 + 1, grey(30))


def name_strip(pic):
    # The strip the viewer writes the file name across, with rulers and two gradients.
    pic.fill(0, 92, W - 1, 107, NAVY0)
    for x in range(W):
        if x % 2 == 0:
            pic.put(x, 92, grey(30))
            pic.put(x, 107, grey(30))
        if x % 10 == 0:
            for d in (1, 2):
                pic.put(x, 92 + d, grey(48))
                pic.put(x, 107 - d, grey(48))
    for x in range(8, 88):
        h = int((x - 8) / 80 * HUES)
        for y in range(97, 103):
            pic.put(x, y, hue(h))
    for x in range(232, 312):
        for y in range(97, 103):
            pic.put(x, y, grey((x - 232) / 79 * 62))
    for x in range(8, 88):  # a fire ramp under the hues, a pale one over them
        pic.put(x, 96, hue(int((x - 8) / 80 * HUES), 0))
        pic.put(x, 103, FIRE0 + int((x - 8) / 80 * FIRES))


def tiny_page(pic, x0, y0, x1, y1):
    pic.fill(x0, y0, x1, y1, grey(1))
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            if (x - x0) % 8 == 0 or (y - y0) % 8 == 0:
                pic.put(x, y, NAVY0 + 6)
    lines = [
        ("PCXLENS - LOUPE", GOLD), ("320X200 PIXELS 8 BITS", LIGHTGREY), ("256 COULEURS PCX V5", SKY),
        ("ZOOM DE 1 A 9", LIME), ("LE VIF ZEPHYR JUBILE", PINK), ("SUR LES KIWIS.", PINK),
        ("0123456789 +-=:/", YELLOW), ("ABCDEFGHIJKLM", CYAN), ("NOPQRSTUVWXYZ", CYAN),
        ("BOUGEZ LA SOURIS", ORANGE),
    ]
    for i, (text, c) in enumerate(lines):
        pic.tiny_text(x0 + 2, y0 + 3 + 7 * i, text, c)
    pic.frame(x0 - 1, y0 - 1, x1 + 1, y1 + 1, grey(30))


def checkerboards(pic, x0, y0, x1, y1):
    xm, ym = (x0 + x1 + 1) // 2, (y0 + y1 + 1) // 2
    quarters = [
        (x0, y0, xm - 1, ym - 1, 8, grey(62), BLACK), (xm, y0, x1, ym - 1, 4, RED, CYAN),
        (x0, ym, xm - 1, y1, 2, BLUE, YELLOW), (xm, ym, x1, y1, 1, GREEN, MAGENTA),
    ]
    for qx0, qy0, qx1, qy1, size, a, b in quarters:
        for y in range(qy0, qy1 + 1):
            for x in range(qx0, qx1 + 1):
                pic.put(x, y, a if ((x - qx0) // size + (y - qy0) // size) % 2 == 0 else b)
    pic.frame(x0 - 1, y0 - 1, x1 + 1, y1 + 1, grey(30))


def rings(pic, x0, y0, x1, y1):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    pic.fill(x0, y0, x1, y1, grey(2))
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            r = math.hypot(x - cx, y - cy)
            if r % 4 < 1.1:
                pic.put(x, y, hue(int(r / 4) * 3))
            elif abs(x - cx) < 0.6 or abs(y - cy) < 0.6:
                pic.put(x, y, grey(45) if (x + y) % 2 else grey(10))
    pic.frame(x0 - 1, y0 - 1, x1 + 1, y1 + 1, grey(30))


def encode_row(row):
    out = bytearray()
    i = 0
    while i < len(row):
        v, n = row[i], 1
        while i + n < len(row) and row[i + n] == v and n < 63:
            n += 1
        if n > 1 or v >= 0xC0:
            out += bytes((0xC0 | n, v))
        else:
            out.append(v)
        i += n
    return out


def write_pcx(path, pic, pal):
    header = struct.pack(
        "<BBBBHHHHHH48sBBHHHH54s", 10, 5, 1, 8, 0, 0, W - 1, H - 1, 72, 72, bytes(48), 0, 1, W, 1, 0, 0, bytes(54))
    assert len(header) == 128
    data = bytearray(header)
    for y in range(H):
        data += encode_row(pic.px[y * W:(y + 1) * W])
    data.append(12)
    for r, g, b in pal:
        data += bytes((r, g, b))
    with open(path, "wb") as f:
        f.write(data)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "samples", "demo.pcx")
    pic = Picture()
    background(pic)
    swatches(pic)
    siemens_star(pic, 5, 19, 102, 88)
    colour_wheel(pic, 111, 19, 208, 88)
    zone_plate(pic, 217, 19, 314, 88)
    name_strip(pic)
    tiny_page(pic, 5, 111, 102, 188)
    checkerboards(pic, 111, 111, 208, 188)
    rings(pic, 217, 111, 314, 188)
    write_pcx(path, pic, palette())


if __name__ == "__main__":
    main()
