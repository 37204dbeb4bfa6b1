#!/usr/bin/env python3
"""Writes the points line 9 watches in a window to know the picture is shown, and the picture
as PNG for the viewers that read no PCX, and raw (the 8-bit palette, then the pixels) for the
minimal SDL2 program.
  points.py PICTURE.pcx POINTS PICTURE.png PICTURE.raw
A point is the middle of a patch of 5x5 picture pixels of one colour, one per cell of a 4x4
grid where there is one, so that every viewer's scaling shows that colour there."""
import sys

from PIL import Image

pcx, points, png, raw = sys.argv[1:5]
indexed = Image.open(pcx)
if indexed.mode != "P" or indexed.size != (320, 200):
    sys.exit("points.py: not a 320x200 picture of 256 colours: " + pcx)
with open(raw, "wb") as f:
    f.write(bytes((indexed.getpalette() + [0] * 768)[:768]) + indexed.tobytes())
image = indexed.convert("RGB")
image.save(png)
w, h = image.size
px = image.load()
found = []
for cy in range(4):
    for cx in range(4):
        best = None
        for y in range(cy * h // 4 + 2, (cy + 1) * h // 4 - 2):
            for x in range(cx * w // 4 + 2, (cx + 1) * w // 4 - 2):
                c = px[x, y]
                if max(c) < 40 or min(c) > 232:
                    continue  # too close to the black or white of an empty window
                if all(px[x + i, y + j] == c for j in range(-2, 3) for i in range(-2, 3)):
                    best = (x, y, c)
                    break
            if best:
                break
        if best:
            found.append(best)
if len(found) < 4:
    sys.exit("points.py: fewer than 4 patches of one colour in " + pcx)
with open(points, "w") as f:
    for x, y, (r, g, b) in found:
        f.write("%d %d %d %d %d\n" % (x, y, r, g, b))
