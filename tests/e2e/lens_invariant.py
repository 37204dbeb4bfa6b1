#!/usr/bin/env python3
"""The lens through a long random run of pointer, key and window events, checked after each.

    lens_invariant.py SETTING STEPS PICTURE NAME WINDOW FOLDER

SETTING says what drives the window: x11 (no window manager), openbox (a window manager,
which resizes, makes full screen and gives the focus) or weston (the viewer a Wayland client
of weston, which gives it its whole output; WINDOW is weston's own X window). The run is
drawn from the seed that PCX_SEED gives, or a random one, printed first: the same seed,
setting and number of steps make the same run.

After every step the window must come to show, within a bound, the picture file's pixels
through the DAC at 4:3 in the middle, black bars around them, with the lens of the zoom the
keys gave, its square's top left corner at the picture pixel under the pointer less 40,40,
kept within 0..240 x 0..120. The texts the viewer writes into the picture (NAME is the name
it was given) are left out. A step whose frame never comes ends the run with the seed, the
step, what it did and why the last screenshot (kept in FOLDER) is not the frame.
"""

import array
import ctypes
import ctypes.util
import operator
import os
import random
import subprocess
import sys
import time

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lens_exact import lens_table, text_cells  # noqa: E402
from shot import PW, PH, cell_middle, dac_colour, letterbox  # noqa: E402

LENS_MAX_X, LENS_MAX_Y = PW - 80, PH - 80  # the mouse range: the lens square inside the picture
MIN_W, MIN_H = 320, 240  # the window's minimum size
BOUND = 30.0  # seconds a step's frame may take to come
SIZE_BOUND = 5.0  # seconds a window manager may take to carry out a resize
KEY_HOLD = 0.4  # seconds, more than the viewer holds a key back after reading it


def clamp(v, lo, hi):
    return lo if v < lo else hi if v > hi else v


def lens_place(w, h, wx, wy):
    """The lens square's corner for the pointer at window point wx,wy: the nearest picture
    pixel's, for a point beside the picture."""
    x0, y0, bw, bh = letterbox(w, h)
    px = clamp(wx - x0, 0, bw - 1) * PW // bw
    py = clamp(wy - y0, 0, bh - 1) * PH // bh
    return clamp(px - 40, 0, LENS_MAX_X), clamp(py - 40, 0, LENS_MAX_Y)


def pixel_point(w, h, px, py):
    """The window point in the middle of the cells that show picture pixel px,py."""
    x0, y0, bw, bh = letterbox(w, h)
    return x0 + cell_middle(px, bw, PW), y0 + cell_middle(py, bh, PH)


def reachable(zoom, keys):
    """The zooms a run of keys typed together can leave: the first is read, and each zoom
    change empties the keyboard, so any of the others may be lost."""
    def step(z, k):
        return clamp(z + (1 if k in ('plus', 'KP_Add') else -1), 1, 9)

    zooms = {step(zoom, keys[0])}
    for k in keys[1:]:
        zooms |= {step(z, k) for z in zooms}
    return zooms


# Xlib, for what a screenshot needs to agree with: the window's size and place and the
# pointer, asked together with the pixels while the server serves nobody else.
class WindowAttributes(ctypes.Structure):
    _fields_ = [('x', ctypes.c_int), ('y', ctypes.c_int), ('width', ctypes.c_int), ('height', ctypes.c_int),
                ('border_width', ctypes.c_int), ('depth', ctypes.c_int), ('visual', ctypes.c_void_p),
                ('root', ctypes.c_ulong), ('class_', ctypes.c_int), ('bit_gravity', ctypes.c_int),
                ('win_gravity', ctypes.c_int), ('backing_store', ctypes.c_int), ('backing_planes', ctypes.c_ulong),
                ('backing_pixel', ctypes.c_ulong), ('save_under', ctypes.c_int), ('colormap', ctypes.c_ulong),
                ('map_installed', ctypes.c_int), ('map_state', ctypes.c_int), ('all_event_masks', ctypes.c_long),
                ('your_event_mask', ctypes.c_long), ('do_not_propagate_mask', ctypes.c_long),
                ('override_redirect', ctypes.c_int), ('screen', ctypes.c_void_p)]


class XImage(ctypes.Structure):  # its head, as far as it is read
    _fields_ = [('width', ctypes.c_int), ('height', ctypes.c_int), ('xoffset', ctypes.c_int),
                ('format', ctypes.c_int), ('data', ctypes.c_void_p), ('byte_order', ctypes.c_int),
                ('bitmap_unit', ctypes.c_int), ('bitmap_bit_order', ctypes.c_int), ('bitmap_pad', ctypes.c_int),
                ('depth', ctypes.c_int), ('bytes_per_line', ctypes.c_int), ('bits_per_pixel', ctypes.c_int)]


class SizeHints(ctypes.Structure):
    _fields_ = [('flags', ctypes.c_long)] + [(n, ctypes.c_int) for n in (
        'x', 'y', 'width', 'height', 'min_width', 'min_height', 'max_width', 'max_height', 'width_inc',
        'height_inc', 'min_aspect_x', 'min_aspect_y', 'max_aspect_x', 'max_aspect_y', 'base_width',
        'base_height', 'win_gravity')]


ErrorHandler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
IS_VIEWABLE, Z_PIXMAP, ALL_PLANES, US_POSITION = 2, 2, 0xFFFFFFFF, 1


class Snapshot:
    """The window's size, its place on the screen, the pointer and the pixels, of one moment."""

    def __init__(self, w, h, ox, oy, wx, wy, image):
        self.w, self.h, self.ox, self.oy, self.wx, self.wy, self.image = w, h, ox, oy, wx, wy, image
        self.inside = 0 <= wx < w and 0 <= wy < h


class Display:
    def __init__(self):
        x = self.x = ctypes.CDLL(ctypes.util.find_library('X11'))
        vp, ul, ci = ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int
        pi, pul = ctypes.POINTER(ci), ctypes.POINTER(ul)
        x.XOpenDisplay.restype = vp
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XSetErrorHandler.argtypes = [ErrorHandler]
        x.XSetErrorHandler.restype = vp
        x.XDefaultRootWindow.argtypes = [vp]
        x.XDefaultRootWindow.restype = ul
        x.XGetWindowAttributes.argtypes = [vp, ul, ctypes.POINTER(WindowAttributes)]
        x.XTranslateCoordinates.argtypes = [vp, ul, ul, ci, ci, pi, pi, pul]
        x.XQueryPointer.argtypes = [vp, ul, pul, pul, pi, pi, pi, pi, ctypes.POINTER(ctypes.c_uint)]
        x.XGetImage.argtypes = [vp, ul, ci, ci, ctypes.c_uint, ctypes.c_uint, ul, ci]
        x.XGetImage.restype = ctypes.POINTER(XImage)
        x.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
        x.XCreateSimpleWindow.argtypes = [vp, ul, ci, ci, ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ul, ul]
        x.XCreateSimpleWindow.restype = ul
        x.XMapRaised.argtypes = [vp, ul]
        x.XStoreName.argtypes = [vp, ul, ctypes.c_char_p]
        x.XSetWMNormalHints.argtypes = [vp, ul, ctypes.POINTER(SizeHints)]
        for name in ('XGrabServer', 'XUngrabServer'):
            getattr(x, name).argtypes = [vp]
        x.XSync.argtypes = [vp, ci]
        self.errors = 0
        self.handler = ErrorHandler(self.on_error)  # kept: Xlib calls it for as long as we run
        x.XSetErrorHandler(self.handler)
        self.d = x.XOpenDisplay(None)
        if not self.d:
            raise SystemExit('no X display')
        self.root = x.XDefaultRootWindow(self.d)

    def on_error(self, display, event):
        self.errors += 1
        return 0

    def size(self, window):
        a = WindowAttributes()
        if not self.x.XGetWindowAttributes(self.d, window, ctypes.byref(a)):
            return None
        return a.width, a.height, a.map_state

    def origin(self, window):
        ox, oy, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        self.x.XTranslateCoordinates(self.d, window, self.root, 0, 0, ctypes.byref(ox), ctypes.byref(oy),
                                     ctypes.byref(child))
        return ox.value, oy.value

    def screen(self):
        return self.size(self.root)[:2]

    def snapshot(self, window):
        """None while the window cannot be read whole (not mapped, or changing size)."""
        x, d = self.x, self.d
        self.errors = 0
        x.XGrabServer(d)
        try:
            size = self.size(window)
            if size is None or size[2] != IS_VIEWABLE:
                return None
            w, h = size[:2]
            ox, oy = self.origin(window)
            root, child = ctypes.c_ulong(), ctypes.c_ulong()
            rx, ry, wx, wy, mask = ctypes.c_int(), ctypes.c_int(), ctypes.c_int(), ctypes.c_int(), ctypes.c_uint()
            x.XQueryPointer(d, window, ctypes.byref(root), ctypes.byref(child), ctypes.byref(rx), ctypes.byref(ry),
                            ctypes.byref(wx), ctypes.byref(wy), ctypes.byref(mask))
            im = x.XGetImage(d, window, 0, 0, w, h, ALL_PLANES, Z_PIXMAP)
        finally:
            x.XUngrabServer(d)
            x.XSync(d, 0)
        if not im:
            return None
        try:
            head = im.contents
            if self.errors or head.bits_per_pixel != 32 or head.byte_order != 0:
                return None
            data = ctypes.string_at(head.data, head.bytes_per_line * h)
            image = Image.frombuffer('RGB', (w, h), data, 'raw', 'BGRX', head.bytes_per_line, 1)
        finally:
            x.XDestroyImage(im)
        return Snapshot(w, h, ox, oy, wx.value, wy.value, image)

    def small_window(self, name):
        """A small window of another client's, at the screen's top left."""
        w = self.x.XCreateSimpleWindow(self.d, self.root, 0, 0, 120, 90, 0, 0, 0xFFFFFF)
        self.x.XStoreName(self.d, w, name.encode())
        hints = SizeHints(flags=US_POSITION)  # the place is the user's: a window manager keeps it
        self.x.XSetWMNormalHints(self.d, w, ctypes.byref(hints))
        self.x.XMapRaised(self.d, w)
        self.x.XSync(self.d, 0)
        return w


def cursor_box(snap):
    """Where a pointer's arrow may be drawn, about its hot spot."""
    return snap.wx - 8, snap.wy - 8, snap.wx + 40, snap.wy + 40


def in_box(x, y, box):
    return box[0] <= x < box[2] and box[1] <= y < box[3]


class Frames:
    """The frame the window should show, and how a screenshot differs from it."""

    def __init__(self, picture, name):
        src = Image.open(picture)
        pal = src.getpalette()
        rgb = [dac_colour(pal[3 * i:3 * i + 3]) for i in range(256)]
        colours = [r << 16 | g << 8 | b for r, g, b in rgb]
        self.colour = [colours[i] for i in src.getdata()]
        texts = text_cells(name)
        self.skip = bytes(1 if p in texts else 0 for p in range(PW * PH))
        self.tables = {}
        self.wanted = {}
        self.maps = {}

    def table(self, zoom):
        if zoom not in self.tables:
            t = lens_table(zoom)
            self.tables[zoom] = [t[x, y] for y in range(80) for x in range(80)]
        return self.tables[zoom]

    def want(self, zoom, lx, ly):
        """The picture pixels checked, and the colour each should show."""
        key = (zoom, lx, ly)
        if key not in self.wanted:
            if len(self.wanted) > 64:
                self.wanted.clear()
            where = list(range(PW * PH))
            table = self.table(zoom)
            for y in range(80):
                row = (ly + y) * PW + lx
                for x in range(80):
                    ox, oy = table[y * 80 + x]
                    sample = row + x + oy * PW + ox  # one linear index: a row's end runs on into the next
                    if 0 <= sample < PW * PH:
                        where[row + x] = sample
            skip, colour = self.skip, self.colour
            checked = tuple(p for p in range(PW * PH) if not skip[where[p]])
            self.wanted[key] = (checked, tuple(colour[where[p]] for p in checked))
        return self.wanted[key]

    def window_map(self, w, h):
        """For each picture pixel, the window pixel in the middle of its cells."""
        if (w, h) not in self.maps:
            x0, y0, bw, bh = letterbox(w, h)
            cols = [x0 + cell_middle(x, bw, PW) for x in range(PW)]
            rows = [(y0 + cell_middle(y, bh, PH)) * w for y in range(PH)]
            self.maps[w, h] = [rows[p // PW] + cols[p % PW] for p in range(PW * PH)]
        return self.maps[w, h]

    @staticmethod
    def pixels(snap):
        if not hasattr(snap, 'pixels'):
            snap.pixels = array.array('I', snap.image.tobytes('raw', 'BGRX'))
        return snap.pixels

    def bars_wrong(self, snap, cursor):
        """Where a bar is not black. A compositor draws its pointer's arrow into the frame
        where the viewer shows it, over the bars: with `cursor` its place is left out."""
        w, h = snap.w, snap.h
        x0, y0, bw, bh = letterbox(w, h)
        bars = [(0, 0, w, y0), (0, y0 + bh, w, h), (0, y0, x0, y0 + bh), (x0 + bw, y0, w, y0 + bh)]
        for bar in bars:
            if bar[2] <= bar[0] or bar[3] <= bar[1]:
                continue
            parts = [bar]
            if cursor:
                hole = cursor_box(snap)
                parts = [(bar[0], bar[1], bar[2], clamp(hole[1], bar[1], bar[3])),
                         (bar[0], clamp(hole[3], bar[1], bar[3]), bar[2], bar[3]),
                         (bar[0], max(bar[1], hole[1]), clamp(hole[0], bar[0], bar[2]), min(bar[3], hole[3])),
                         (clamp(hole[2], bar[0], bar[2]), max(bar[1], hole[1]), bar[2], min(bar[3], hole[3]))]
            for part in parts:
                if part[2] > part[0] and part[3] > part[1]:
                    box = snap.image.crop(part).getbbox()
                    if box:
                        return '%d,%d' % (part[0] + box[0], part[1] + box[1])
        return None

    def wrong(self, snap, zoom, place, cursor=False):
        """None when the screenshot is the frame; else what differs."""
        lx, ly = place
        lit = self.bars_wrong(snap, cursor)
        if lit:
            return 'the bars around the %dx%d picture are not black: a lit pixel at window %s' % (
                letterbox(snap.w, snap.h)[2:] + (lit,))
        checked, colours = self.want(zoom, lx, ly)
        where = operator.itemgetter(*checked)(self.window_map(snap.w, snap.h))
        shown = operator.itemgetter(*where)(self.pixels(snap))
        if shown == colours:
            return None
        bad = [i for i in range(len(checked)) if shown[i] != colours[i]]
        if cursor:
            bad = [i for i in bad if not in_box(where[i] % snap.w, where[i] // snap.w, cursor_box(snap))]
            if not bad:
                return None
        bad = [checked[i] for i in bad]
        first = bad[0]
        return '%d of %d picture pixels wrong for the lens at %d,%d, zoom %d, the first at %d,%d' % (
            len(bad), len(checked), lx, ly, zoom, first % PW, first // PW) + self.lens_seen(snap)

    def lens_seen(self, snap):
        """Where the screenshot differs from the picture without a lens, as a hint."""
        shown = operator.itemgetter(*self.window_map(snap.w, snap.h))(self.pixels(snap))
        diff = [p for p in range(PW * PH) if shown[p] != self.colour[p] and not self.skip[p]]
        if not diff:
            return '; the window shows the picture without a lens'
        xs, ys = [p % PW for p in diff], [p // PW for p in diff]
        return '; it differs from the bare picture in columns %d..%d, rows %d..%d' % (
            min(xs), max(xs), min(ys), max(ys))


class Run:
    def __init__(self, setting, steps, picture, name, window, folder, seed):
        self.setting, self.win, self.folder, self.seed = setting, int(window, 0), folder, seed
        self.wm = setting == 'openbox'
        self.weston = setting == 'weston'
        self.x = Display()
        self.frames = Frames(picture, name)
        self.zoom, self.lens = 1, (120, 60)
        self.outside = []  # the screen points the pointer was seen at since it left the window
        self.other = None  # the small window that takes the focus
        self.n, self.what, self.start = 0, 'the first frame', time.monotonic()
        self.plan = make_plan(random.Random(seed), setting, steps)
        self.screen_w, self.screen_h = self.x.screen()

    # What a step does, and the frame it must come to.

    def xdo(self, *args):
        command = ['xdotool'] + [str(a) for a in args]
        try:
            subprocess.run(command, check=True, timeout=BOUND, stdout=subprocess.DEVNULL)
        except (subprocess.CalledProcessError, subprocess.TimeoutExpired) as e:
            self.fail('%s: %s' % (' '.join(command[:6]), e), None)

    def tell(self, what):
        self.what = what
        print('%5.1f s, step %d: %s' % (time.monotonic() - self.start, self.n, what), flush=True)

    def fail(self, why, snap):
        shot = os.path.join(self.folder, 'step-%d.png' % self.n)
        if snap is not None:
            snap.image.save(shot)
        print('FAIL: seed %d, %s, step %d (%s): %s%s' % (
            self.seed, self.setting, self.n, self.what, why,
            '; the last screenshot: %s' % os.path.basename(shot) if snap is not None else ''), flush=True)
        print('PCX_SEED=%d gives the same run' % self.seed, flush=True)
        sys.exit(1)

    def now(self):
        """A snapshot, waiting for one while the window cannot be read."""
        end = time.monotonic() + BOUND
        while True:
            snap = self.x.snapshot(self.win)
            if snap is not None:
                return snap
            if time.monotonic() > end:
                self.fail('the window could not be read for %ds' % BOUND, None)
            time.sleep(0.05)

    def places(self, snap):
        """Where the lens may stand: under the pointer; with the pointer off the window no
        place is under it, and the lens stays or goes to the nearest one of a place the
        pointer had since it left (the window hears of the pointer out there only now and
        then: as it leaves, at a resize)."""
        under = lens_place(snap.w, snap.h, snap.wx, snap.wy)
        if snap.inside:
            self.outside = []
            return [under]
        here = (snap.ox + snap.wx, snap.oy + snap.wy)
        if here not in self.outside:
            self.outside.append(here)
        seen = [lens_place(snap.w, snap.h, rx - snap.ox, ry - snap.oy) for rx, ry in self.outside]
        return [under] + [p for p in seen if p != under] + [self.lens]

    def settle(self, zooms=None, places=None):
        """Waits for the frame the step must come to; it becomes the state the next step
        starts from."""
        zooms = sorted(zooms) if zooms else [self.zoom]
        end = time.monotonic() + BOUND
        while True:
            snap, why = self.x.snapshot(self.win), 'the window could not be read'
            if snap is not None:
                x0, y0, bw, bh = letterbox(snap.w, snap.h)
                over_bars = snap.inside and not (x0 <= snap.wx < x0 + bw and y0 <= snap.wy < y0 + bh)
                whys = []
                for zoom in zooms:
                    for place in (places or self.places)(snap):
                        w = self.frames.wrong(snap, zoom, place, cursor=self.weston and over_bars)
                        if w is None:
                            self.zoom, self.lens = zoom, place
                            return snap
                        whys.append(w)
                why = '%s (window %dx%d, the pointer at %d,%d%s)' % (
                    ' / '.join(whys[:3]), snap.w, snap.h, snap.wx, snap.wy, '' if snap.inside else ', off the window')
            if time.monotonic() > end:
                self.fail(why, snap)
            time.sleep(0.03)

    def size_checked(self, snap):
        if snap.w < MIN_W or snap.h < MIN_H:
            self.fail('the window is %dx%d, smaller than its minimum %dx%d' % (snap.w, snap.h, MIN_W, MIN_H), snap)

    def point(self, wx, wy):
        """The pointer to window point wx,wy."""
        if self.weston:
            # Weston's pointer follows the X pointer's moves over its window: into the corner,
            # then the point's length (the X pointer never leaves weston's window).
            self.xdo('mousemove_relative', '--', -30000, -30000)
            self.xdo('mousemove_relative', '--', wx, wy)
        else:
            self.xdo('mousemove', '--window', self.win, wx, wy)

    def sentinel(self, avoid):
        """A picture pixel whose lens place is none of `avoid`."""
        for p in ((90, 70), (230, 130), (160, 60), (60, 150)):
            if (p[0] - 40, p[1] - 40) not in avoid:
                return p

    def keys_for(self):
        if self.setting == 'x11':
            # Without a window manager nobody gives the focus back, should anything take it.
            self.xdo('windowfocus', '--sync', self.win)

    # The steps.

    def move(self, fx, fy):
        s = self.now()
        wx, wy = min(int(fx * s.w), s.w - 1), min(int(fy * s.h), s.h - 1)
        self.tell('a move to window point %d,%d of %dx%d' % (wx, wy, s.w, s.h))
        self.point(wx, wy)
        self.settle()

    def same(self):
        s = self.now()
        self.tell('a move to where the pointer is, window point %d,%d' % (s.wx, s.wy))
        self.xdo('mousemove', s.ox + s.wx, s.oy + s.wy)
        self.settle()

    def window_pixel(self, dx, dy):
        s = self.now()
        if not 0 <= s.wx + dx < s.w:
            dx = -dx
        if not 0 <= s.wy + dy < s.h:
            dy = -dy
        self.tell('a move of one window pixel by %d,%d from %d,%d' % (dx, dy, s.wx, s.wy))
        self.xdo('mousemove_relative', '--', dx, dy)
        self.settle()

    def picture_pixel(self, dx, dy):
        s = self.now()
        x0, y0, bw, bh = letterbox(s.w, s.h)
        px = clamp(s.wx - x0, 0, bw - 1) * PW // bw
        py = clamp(s.wy - y0, 0, bh - 1) * PH // bh
        if not 0 <= px + dx < PW:
            dx = -dx
        if not 0 <= py + dy < PH:
            dy = -dy
        wx, wy = pixel_point(s.w, s.h, px + dx, py + dy)
        self.tell('a move of one picture pixel, from %d,%d to %d,%d (window point %d,%d)' % (
            px, py, px + dx, py + dy, wx, wy))
        if self.weston:
            self.xdo('mousemove', s.ox + wx, s.oy + wy)
        else:
            self.point(wx, wy)
        self.settle()

    def burst(self, points):
        s = self.now()
        moves = [(min(int(fx * s.w), s.w - 1), min(int(fy * s.h), s.h - 1)) for fx, fy in points]
        self.tell('a burst of %d moves, the last to window point %d,%d' % ((len(moves),) + moves[-1]))
        args = []
        for wx, wy in moves:
            if self.weston:
                args += ['mousemove', s.ox + wx, s.oy + wy]
            else:
                args += ['mousemove', '--window', self.win, wx, wy]
        self.xdo(*args)
        self.settle()

    def warp(self, fx, fy):
        s = self.now()
        rx, ry = s.ox + min(int(fx * s.w), s.w - 1), s.oy + min(int(fy * s.h), s.h - 1)
        self.tell('a warp to screen point %d,%d' % (rx, ry))
        self.xdo('mousemove', rx, ry)
        self.settle()

    def leave(self, side, t, fx, fy):
        s = self.now()
        room = [(0, 0, self.screen_w, s.oy), (0, s.oy + s.h, self.screen_w, self.screen_h),
                (0, 0, s.ox, self.screen_h), (s.ox + s.w, 0, self.screen_w, self.screen_h)]
        room = [r for r in room[side:] + room[:side] if r[2] > r[0] and r[3] > r[1]]
        if room:
            r = room[0]
            rx, ry = r[0] + int(t * (r[2] - r[0])), r[1] + int(t * (r[3] - r[1]))
            self.tell('the pointer off the window, to screen point %d,%d' % (rx, ry))
            self.xdo('mousemove', rx, ry)
            self.settle()
        wx, wy = min(int(fx * s.w), s.w - 1), min(int(fy * s.h), s.h - 1)
        self.tell('%s into the window, to window point %d,%d' % ('back' if room else 'no room off it: a move', wx, wy))
        self.point(wx, wy)
        self.settle()

    def key(self, names, delay):
        self.keys_for()
        zooms = reachable(self.zoom, names)
        self.tell('%s typed%s, zoom %d' % (' '.join(names), ' together' if len(names) > 1 else '', self.zoom))
        self.xdo('key', '--delay', delay, *names)
        if len(names) == 1 and zooms != {self.zoom}:
            self.settle(zooms)
            return
        # Which keys took effect shows once none is left. All of them came before a move: once
        # the lens is there, all have been read. A key is held back a while after it is read,
        # to go into the keyboard at the pace it was typed: after that while, a move finds all
        # of them in the keyboard, where the pass that shows that move reads the first, and a
        # move after it shows what they did.
        moves = 3 if len(names) > 1 else 2
        seen = [self.lens]
        for i in range(moves):
            if i == 1 and len(names) > 1:
                time.sleep(KEY_HOLD)
            s = self.now()
            p = self.sentinel(seen)
            seen.append((p[0] - 40, p[1] - 40))
            self.point(*pixel_point(s.w, s.h, *p))
            self.settle(zooms)
        print('  the zoom is now %d' % self.zoom, flush=True)

    def resize(self, what, fw, fh):
        s = self.now()
        if what == 'below':
            w, h = 100 + int(fw * (MIN_W - 100)), 80 + int(fh * (MIN_H - 80))
            w = w if fw < 0.7 else s.w  # one side only, now and then
        else:
            # The largest window stays on the screen, where it can be read.
            top_w = min(1200, self.screen_w - s.ox) if not self.wm else 1200
            top_h = min(900, self.screen_h - s.oy) if not self.wm else 900
            w, h = MIN_W + int(fw * (top_w - MIN_W)), MIN_H + int(fh * (top_h - MIN_H))
            w = s.w if what == 'height' else w
            h = s.h if what == 'width' else h
        self.tell('a resize of %s to %dx%d, from %dx%d' % (
            {'both': 'both sides', 'height': 'the height alone', 'width': 'the width alone',
             'below': 'below the minimum'}[what], w, h, s.w, s.h))
        self.xdo('windowsize', self.win, w, h)
        # A window manager keeps a full screen window as it is.
        if (s.w, s.h) != (self.screen_w, self.screen_h):
            self.size_changed(s, (max(w, MIN_W), max(h, MIN_H)) if self.wm else (w, h))
        self.size_checked(self.now())
        self.settle()

    def size_changed(self, before, want):
        """Waits, a while, for the window manager to carry out a change of size."""
        if want == (before.w, before.h):
            return
        end = time.monotonic() + SIZE_BOUND
        while time.monotonic() < end:
            s = self.now()
            if (s.w, s.h) != (before.w, before.h):
                return
            time.sleep(0.03)

    def fullscreen(self, back):
        for _ in range(2 if back else 1):
            self.keys_for()
            s = self.now()
            self.tell('F11, in a window of %dx%d' % (s.w, s.h))
            self.xdo('key', 'F11')
            if self.wm:
                self.size_changed(s, None)
            self.size_checked(self.settle())
            # The key was read once a move after it shows.
            p = self.sentinel([self.lens])
            self.tell('after F11, a move to picture pixel %d,%d' % p)
            s = self.now()
            self.point(*pixel_point(s.w, s.h, *p))
            self.settle()

    def focus(self, fx, fy):
        self.tell('the focus to another window, then back')
        if self.other is None:
            self.other = self.x.small_window('another window')
            # Activated once the window manager has it on the screen.
            end = time.monotonic() + BOUND
            while (self.x.size(self.other) or (0, 0, 0))[2] != IS_VIEWABLE:
                if time.monotonic() > end:
                    self.fail('the other window did not come', None)
                time.sleep(0.03)
        self.xdo('windowactivate', '--sync', self.other)
        s = self.now()
        # With the other window beside it, the lens follows the pointer all the same.
        if s.ox > 200 or s.oy > 160:
            wx, wy = min(int(fx * s.w), s.w - 1), min(int(fy * s.h), s.h - 1)
            self.tell('without the focus, a move to window point %d,%d' % (wx, wy))
            self.point(wx, wy)
            self.settle()
        self.tell('the focus back')
        self.xdo('windowactivate', '--sync', self.win)
        self.settle()

    def run(self):
        start = self.start = time.monotonic()
        print('seed %d: %d steps, %s' % (self.seed, len(self.plan), self.setting), flush=True)
        # The first frame has the lens in the middle, wherever the pointer is; it may have
        # gone to the pointer since.
        self.tell('the first frame')
        self.settle(places=lambda snap: [(120, 60)] + self.places(snap))
        for self.n, (kind, args) in enumerate(self.plan, 1):
            getattr(self, kind)(*args)
        print('%d steps in %.1f s, the last zoom %d' % (len(self.plan), time.monotonic() - start, self.zoom),
              flush=True)


def make_plan(rng, setting, steps):
    """The run's steps, drawn from the seed alone: their places are parts of the window's
    size, so the same seed makes the same run whatever the window manager did."""
    def frac():
        # The window's very edges now and then.
        r = rng.random()
        return 0.0 if r < 0.07 else 0.9999 if r < 0.14 else rng.random()

    def keys(n):
        return [rng.choice(('plus', 'KP_Add', 'minus', 'KP_Subtract', 'plus', 'minus')) for _ in range(n)]

    kinds = {'move': 5, 'same': 2, 'window_pixel': 2, 'picture_pixel': 2, 'burst': 2, 'key': 3,
             'key_burst': 2, 'fullscreen': 1}
    if setting == 'weston':
        # Weston gives its client its whole output, and moves its pointer only as the X
        # pointer moves over its own window: no warp reaches the client, the pointer cannot
        # leave it and nobody resizes it. Moves into weston's corner and on from there stand
        # for the warps, F11 for the resizes.
        kinds.update({'move': 7, 'fullscreen': 4})
    else:
        kinds.update({'warp': 2, 'leave': 1, 'resize_both': 1, 'resize_height': 1, 'resize_width': 1})
    if setting == 'openbox':
        kinds.update({'focus': 1, 'resize_below': 1})

    def step(kind):
        if kind in ('move', 'warp', 'focus'):
            return kind, (frac(), frac())
        if kind == 'window_pixel':
            return kind, rng.choice([(1, 0), (-1, 0), (0, 1), (0, -1), (1, 1), (-1, -1), (1, -1)])
        if kind == 'picture_pixel':
            return kind, rng.choice([(1, 0), (-1, 0), (0, 1), (0, -1)])
        if kind == 'burst':
            return kind, ([(frac(), frac()) for _ in range(rng.randrange(20, 300))],)
        if kind == 'key':
            return 'key', (keys(1), 0)
        if kind == 'key_burst':
            return 'key', (keys(rng.randrange(2, 7)), rng.choice((0, 0, 5, 20)))
        if kind == 'leave':
            return kind, (rng.randrange(4), rng.random(), frac(), frac())
        if kind.startswith('resize_'):
            return 'resize', (kind[len('resize_'):], rng.random(), rng.random())
        if kind == 'fullscreen':
            return kind, (rng.random() < 0.5,)  # and back at once, or later
        return kind, ()

    names = sorted(kinds)
    plan = []
    while len(plan) < steps:
        # Rounds of every kind once and twice as many drawn by weight, in a random order: a
        # run of fewer steps is the beginning of a longer one.
        drawn = names + rng.choices(names, [kinds[k] for k in names], k=2 * len(names))
        rng.shuffle(drawn)
        plan += [step(kind) for kind in drawn]
    return plan[:steps]


def main(argv):
    if len(argv) != 7 or argv[1] not in ('x11', 'openbox', 'weston'):
        print(__doc__)
        return 2
    seed = os.environ.get('PCX_SEED')
    seed = int(seed) if seed else random.SystemRandom().randrange(1, 10 ** 9)
    Run(argv[1], int(argv[2]), argv[3], argv[4], argv[5], argv[6], seed).run()
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
