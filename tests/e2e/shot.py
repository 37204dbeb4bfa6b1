#!/usr/bin/env python3
"""Pictures for the real-window tests, and what a screenshot of the window shows.

    shot.py picture OUT.pcx              a 320x200 256-colour PCX written by Pillow
    shot.py shows PICTURE.pcx X,Y... SHOT.png
                                         the window shows those picture pixels in their colours
    shot.py lens BEFORE.png XMIN XMAX X Y SHOT.png
                                         the lens that appeared since the screenshot BEFORE,
                                         among picture columns XMIN..XMAX-1, is centred on X,Y
    shot.py bars SHOT.png                the picture stands at 4:3 in the middle, black around
    shot.py close WINDOW                 asks the window to close, as a window manager does
    shot.py same BEFORE.png X0 Y0 X1 Y1 SHOT.png
    shot.py differs BEFORE.png X0 Y0 X1 Y1 SHOT.png
                                         picture pixels X0..X1-1, Y0..Y1-1 are (not) as before

The screenshot comes last, so a test can retake it until the check passes.

A screenshot is read back into picture pixels: each one at the middle of the window cells
that show it, in the window's 4:3 letterbox.
"""

import ctypes
import ctypes.util
import random
import sys

from PIL import Image

PW, PH = 320, 200


def letterbox(w, h):
    if w * 3 <= h * 4:
        bw, bh = w, w * 3 // 4
    else:
        bw, bh = h * 4 // 3, h
    return (w - bw) // 2, (h - bh) // 2, bw, bh


def cell_middle(p, n, cells):
    first = (p * n + cells - 1) // cells
    last = ((p + 1) * n + cells - 1) // cells - 1
    return first + (last - first) // 2


def picture_pixels(shot):
    """The 320x200 colours a screenshot shows."""
    im = Image.open(shot).convert('RGB')
    x0, y0, bw, bh = letterbox(*im.size)
    px = im.load()
    cols = [x0 + cell_middle(x, bw, PW) for x in range(PW)]
    rows = [y0 + cell_middle(y, bh, PH) for y in range(PH)]
    return [[px[cols[x], rows[y]] for x in range(PW)] for y in range(PH)]


def write_picture(out):
    # Noise: every pixel differs from its neighbours, so any displacement by the lens shows.
    # Index 0 is the darkest colour, 255 the only white, for the viewer's texts.
    rng = random.Random(1993)
    palette = [0, 0, 0]
    for i in range(1, 255):
        palette += [rng.randrange(32, 224), rng.randrange(32, 224), rng.randrange(32, 224)]
    palette += [255, 255, 255]
    im = Image.new('P', (PW, PH))
    im.putpalette(palette)
    im.putdata([rng.randrange(1, 255) for _ in range(PW * PH)])
    im.save(out, format='PCX')


def dac_colour(rgb):
    # The picture's 8-bit levels go into the 6-bit DAC and come back widened.
    return tuple(((v >> 2) << 2) | (v >> 6) for v in rgb)


def shows(shot, picture, points):
    src = Image.open(picture)
    pal = src.getpalette()
    got = picture_pixels(shot)
    bad = 0
    for point in points:
        x, y = map(int, point.split(','))
        i = src.getpixel((x, y))
        want = dac_colour(pal[3 * i:3 * i + 3])
        have = got[y][x]
        if any(abs(a - b) > 2 for a, b in zip(want, have)):
            print('pixel %d,%d: want %s, window shows %s' % (x, y, want, have))
            bad += 1
    return bad == 0


def lens(before, after, xmin, xmax, ex, ey):
    a, b = picture_pixels(before), picture_pixels(after)
    xs, ys = [], []
    for y in range(PH):
        for x in range(xmin, xmax):
            if a[y][x] != b[y][x]:
                xs.append(x)
                ys.append(y)
    if len(xs) < 400:
        print('no lens among columns %d..%d (%d pixels changed)' % (xmin, xmax - 1, len(xs)))
        return False
    cx, cy = (min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2
    print('lens box %d..%d x %d..%d, centre %.1f,%.1f, pointer at %d,%d' %
          (min(xs), max(xs), min(ys), max(ys), cx, cy, ex, ey))
    return abs(cx - ex) <= 2 and abs(cy - ey) <= 2 and max(xs) - min(xs) > 70 and max(ys) - min(ys) > 70


def bars(shot):
    im = Image.open(shot).convert('RGB')
    w, h = im.size
    x0, y0, bw, bh = letterbox(w, h)
    px = im.load()
    outside = [(x, y) for x in range(0, w, 7) for y in range(0, h, 7)
               if not (x0 <= x < x0 + bw and y0 <= y < y0 + bh)]
    if not outside:
        print('no bars in a %dx%d window' % (w, h))
        return False
    lit = [p for p in outside if px[p] != (0, 0, 0)]
    inside = [px[x, y] for x in range(x0 + 2, x0 + bw - 2, 11) for y in range(y0 + 2, y0 + bh - 2, 11)]
    dark = sum(1 for c in inside if c == (0, 0, 0))
    print('window %dx%d, picture %dx%d at %d,%d; %d lit bar samples, %d of %d picture samples black' %
          (w, h, bw, bh, x0, y0, len(lit), dark, len(inside)))
    return not lit and dark < len(inside) // 10


def same_region(before, after, x0, y0, x1, y1):
    a, b = picture_pixels(before), picture_pixels(after)
    changed = sum(1 for y in range(y0, y1) for x in range(x0, x1) if a[y][x] != b[y][x])
    print('%d pixels of %d,%d..%d,%d changed' % (changed, x0, y0, x1 - 1, y1 - 1))
    return changed == 0


class ClientMessage(ctypes.Structure):
    _fields_ = [('type', ctypes.c_int), ('serial', ctypes.c_ulong), ('send_event', ctypes.c_int),
                ('display', ctypes.c_void_p), ('window', ctypes.c_ulong), ('message_type', ctypes.c_ulong),
                ('format', ctypes.c_int), ('data', ctypes.c_long * 5)]


def close(window):
    """WM_DELETE_WINDOW sent to the window: what a window manager's close button does."""
    x = ctypes.CDLL(ctypes.util.find_library('X11'))
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x.XOpenDisplay(None)
    if not display:
        print('no display')
        return False
    event = (ctypes.c_char * 192)()  # an XEvent
    message = ClientMessage.from_buffer(event)
    message.type = 33  # ClientMessage
    message.window = window
    message.message_type = x.XInternAtom(display, b'WM_PROTOCOLS', 0)
    message.format = 32
    message.data[0] = x.XInternAtom(display, b'WM_DELETE_WINDOW', 0)
    message.data[1] = 0  # CurrentTime
    sent = x.XSendEvent(display, window, 0, 0, event)
    x.XFlush(display)
    x.XCloseDisplay(display)
    return sent != 0


def main(argv):
    cmd = argv[1]
    if cmd == 'picture':
        write_picture(argv[2])
        return 0
    if cmd == 'shows':
        return 0 if shows(argv[-1], argv[2], argv[3:-1]) else 1
    if cmd == 'lens':
        return 0 if lens(argv[2], argv[-1], *map(int, argv[3:7])) else 1
    if cmd in ('same', 'differs'):
        same = same_region(argv[2], argv[-1], *map(int, argv[3:7]))
        return 0 if same == (cmd == 'same') else 1
    if cmd == 'close':
        return 0 if close(int(argv[2])) else 1
    if cmd == 'bars':
        return 0 if bars(argv[2]) else 1
    print(__doc__)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv))
