#!/usr/bin/env bash
# A picture of exactly 320x200, in any PCX layout or any other format, is taken as made for
# the viewer's 4:3 screen: it comes out pixel for pixel, unsqueezed, in the colours the
# 6-bit palette shows, and a converted picture converts to itself. --square-pixels fits it
# as any other picture; a picture of another size is fitted.
set -uo pipefail
: "${PCX_SOURCE_DIR:?}"
tool="$PCX_SOURCE_DIR/tools/pcxlens-convert"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
PY=python3
python3 -c 'import PIL' 2>/dev/null || PY=/usr/bin/python3

"$PY" - "$tool" <<'PY'
import struct, subprocess, sys
from PIL import Image

tool = sys.argv[1]
W, H = 320, 200
LEVELS = [(v << 2) | (v >> 4) for v in range(64)]


def nearest(v):  # what the screen can show closest to v
    return min(LEVELS, key=lambda level: (abs(level - v), level))


def rle(row):
    out, i = bytearray(), 0
    while i < len(row):
        n = 1
        while i + n < len(row) and n < 63 and row[i + n] == row[i]:
            n += 1
        out += bytes((row[i],)) if n == 1 and row[i] < 0xC0 else bytes((0xC0 | n, row[i]))
        i += n
    return out


def pcx(name, bits, planes, index, palette):
    """A PCX of the layout: index(x, y) is a palette index, or an RGB triple for 24 bits."""
    line = (W * bits + 7) // 8
    line += line % 2
    header = bytearray(128)
    struct.pack_into("<BBBBHHHHHH", header, 0, 10, 5, 1, bits, 0, 0, W - 1, H - 1, 72, 72)
    if planes * bits <= 4:
        header[16:16 + len(palette[:48])] = bytes(palette[:48])
    struct.pack_into("<BHH", header, 65, planes, line, 1)
    data = bytearray(header)
    for y in range(H):
        for p in range(planes):
            row = bytearray(line)
            for x in range(W):
                v = index(x, y)
                if planes == 3:
                    row[x] = v[p]
                elif planes == 1 and bits == 8:
                    row[x] = v
                else:
                    v = (v >> p) & 1 if planes > 1 else v
                    row[x * bits // 8] |= v << (8 - bits - x * bits % 8)
            data += rle(row)
    if bits == 8 and planes == 1:
        data += b"\x0c" + bytes(palette).ljust(768, b"\0")
    open(name, "wb").write(data)


def pixels(name):
    return list(Image.open(name).convert("RGB").getdata())


failures = []


def convert(*args):
    done = subprocess.run([tool, *args], capture_output=True, text=True, timeout=120)
    if done.returncode != 0:
        failures.append(f"pcxlens-convert {' '.join(args)}: {done.stderr.strip().splitlines()[0]}")
    return done.returncode == 0


# Patterns whose every edge and corner tells a shift, a squeeze or a blur.
stripes = lambda n: lambda x, y: (x // 3 + 2 * (y // 4) + (x == 0) + (y == H - 1)) % n
ega = [0, 0, 0, 0, 0, 170, 0, 170, 0, 0, 170, 170, 170, 0, 0, 170, 0, 170, 170, 85, 0, 170, 170, 170,
       85, 85, 85, 85, 85, 255, 85, 255, 85, 85, 255, 255, 255, 85, 85, 255, 85, 255, 255, 255, 85, 255, 255, 255]
odd256 = [(i * 37 + c * 91) % 256 for i in range(256) for c in range(3)]  # 8-bit values the DAC cuts
rgb = lambda x, y: ((x * 13) % 256, (y * 29) % 256, 40 if (x + y) % 2 else 200)
wanted, drawn = {}, {}
for name, bits, planes, index, palette in (
        ("cga.pcx", 2, 1, stripes(4), [0, 0, 0, 85, 255, 255, 255, 85, 255, 255, 255, 255]),
        ("ega.pcx", 1, 4, stripes(16), ega),
        ("vga.pcx", 8, 1, stripes(256), odd256),
        ("rgb.pcx", 8, 3, lambda x, y: rgb(x // 16, y // 20), None)):
    pcx(name, bits, planes, index, palette)
    drawn[name] = [index(x, y) if planes == 3 else tuple(palette[3 * index(x, y):3 * index(x, y) + 3])
                   for y in range(H) for x in range(W)]
    wanted[name] = [tuple(nearest(c) for c in p) for p in drawn[name]]
# Other formats of the same pictures.
for name, source in (("ega.png", "ega.pcx"), ("vga.gif", "vga.pcx")):
    im = Image.new("RGB", (W, H))
    im.putdata(drawn[source])
    im.save(name)
    wanted[name] = wanted[source]

for name, want in wanted.items():
    if not convert(name, name + ".out.pcx"):
        continue
    got = pixels(name + ".out.pcx")
    bad = [i for i, (a, b) in enumerate(zip(got, want)) if a != b]
    if bad:
        i = bad[0]
        failures.append(f"{name}: {len(bad)} pixels differ, first ({i % W},{i // W}): {got[i]}, not {want[i]}")

# A photo-like 320x200 of many colours and no black, with sharp squares that any resampling
# blurs: it fills the screen, close to itself pixel for pixel, and its conversion converts to
# itself.
photo = Image.new("RGB", (W, H))
photo.putdata([(40 + (x * 160) // W + 50 * ((x // 6 + y // 6) % 2), 30 + (y * 200) // H, 90 + (x + y) // 8)
               for y in range(H) for x in range(W)])
photo.save("photo.png")
convert("photo.png", "once.pcx") and convert("once.pcx", "twice.pcx")
once, source = pixels("once.pcx"), list(photo.getdata())
if pixels("twice.pcx") != once:
    failures.append("photo: converting its conversion changed it")
black_rows = [y for y in range(H) if all(once[y * W + x] == (0, 0, 0) for x in range(W))]
if black_rows:
    failures.append(f"photo: rows {black_rows[:3]}... are black bands")
error = sum(abs(a - b) for p, q in zip(once, source) for a, b in zip(p, q)) / (W * H * 3)
if error > 6:
    failures.append(f"photo: {error:.1f} levels from the picture on average: moved or resampled")

# --square-pixels: 320x200 of square pixels fill rows 17 to 183 of the 4:3 screen.
square = pixels("square.pcx") if convert("--square-pixels", "photo.png", "square.pcx") else []
for y, band in ((0, True), (15, True), (100, False), (182, False), (185, True), (199, True))[:len(square)]:
    if all(square[y * W + x] == (0, 0, 0) for x in range(W)) != band:
        failures.append(f"--square-pixels: row {y} {'is not' if band else 'is'} a black band")
# Another size is fitted as before: 320x240 of square pixels fills the screen, squeezed.
photo.resize((W, 240)).save("tall.png")
convert("tall.png", "tall.pcx")
if pixels("tall.pcx")[::W][:3] == [(0, 0, 0)] * 3:
    failures.append("320x240: a band where it should fill the screen")

print("\n".join(f"FAIL: {f}" for f in failures) or "convert geometry: all checks passed")
sys.exit(1 if failures else 0)
PY
