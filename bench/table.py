#!/usr/bin/env python3
"""Reads the results of one bench/run and prints its table: figure, baseline, ratio, goal."""
import json
import os
import statistics
import sys

out = sys.argv[1]
rows = []


def path(name):
    return os.path.join(out, name)


def reason(step, default):
    """Why a step gave no figure: the first line it left in its .err file, or the default."""
    try:
        with open(path(step + ".err")) as f:
            text = f.read().strip().splitlines()
            if text:
                return text[-1]
    except OSError:
        pass
    return default


def fields(name):
    """Lines of 'key value key value ...' as dictionaries of floats."""
    result = []
    try:
        with open(path(name)) as f:
            for line in f:
                words = line.split()
                if len(words) >= 2 and len(words) % 2 == 0 and not line.startswith("info"):
                    try:
                        result.append({words[i]: float(words[i + 1]) for i in range(0, len(words), 2)})
                    except ValueError:
                        pass
    except OSError:
        pass
    return result


def info(name):
    try:
        with open(path(name)) as f:
            return [line.split(None, 1)[1].strip() for line in f if line.startswith("info ")]
    except OSError:
        return []


def fmt_time(ns):
    if ns >= 1e6:
        return "%.2f ms" % (ns / 1e6)
    if ns >= 1e3:
        return "%.1f us" % (ns / 1e3)
    return "%.0f ns" % ns


def row(num, figure, value, baseline, base_value, ratio, goal, met):
    rows.append((str(num), figure, value, baseline, base_value, ratio, goal, met))


def na(num, figure, baseline, goal, why, base_value=""):
    row(num, figure, "n/a (%s)" % why, baseline, base_value, "", goal, "n/a")


def compare(num, figure, value, baseline, base_value, goal, limit, fmt, faster=False):
    """Ratio figure/baseline against a ceiling, or baseline/figure against a floor (faster)."""
    if faster:
        ratio = base_value / value
        met = ratio >= limit
        text = "%.1fx faster" % ratio
    else:
        ratio = value / base_value
        met = ratio <= limit if limit is not None else None
        text = "%.2fx" % ratio
    row(num, figure, fmt(value), baseline, fmt(base_value), text, goal,
        "-" if met is None else ("yes" if met else "NO"))


ROUNDS = 3  # a goal's rounds: the run's batches or launches in thirds, in the order they ran


def thirds(values):
    n = len(values)
    return [values[g * n // ROUNDS:(g + 1) * n // ROUNDS] for g in range(ROUNDS)] if n >= ROUNDS else [values]


def paired(a, b):
    """The ratio of a to b as the median of a[i] / b[i] (a[i] and b[i] ran in the same round of
    the interleaving, minutes closer than the run's ends), and the same median in each third
    of the run: the spread a busy machine gives it. A median of the whole lies between its
    thirds' medians, so the ratio and its rounds agree."""
    n = min(len(a), len(b))
    ratios = [x / y for x, y in zip(a[:n], b[:n]) if y]
    if not ratios:
        return None, []
    return statistics.median(ratios), [statistics.median(t) for t in thirds(ratios) if t]


def by_round(a, b, key):
    """The values of key in a and b for the rounds both have, in the order they ran."""
    rounds_b = {r["round"]: r[key] for r in b if "round" in r}
    both = [(r[key], rounds_b[r["round"]]) for r in a if "round" in r and r["round"] in rounds_b]
    return [x for x, _ in both], [y for _, y in both]


def with_spread(ratio, ratios):
    return "%.2fx (rounds %.2f-%.2f)" % (ratio, min(ratios), max(ratios)) if ratios else "%.2fx" % ratio


def worst_meets(ratio, ratios, limit):
    """A goal is met when the median and the worst round both meet it."""
    return "yes" if ratio <= limit and (not ratios or max(ratios) <= limit) else "NO"


# Lines 1 to 3: Google Benchmark medians, the lens on the test devices, the loads on the
# host's own services.
bench = {}
skips = {}
for name in ("system", "load"):
    try:
        with open(path(name + ".json")) as f:
            for b in json.load(f)["benchmarks"]:
                if b.get("aggregate_name") == "median":
                    scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]]
                    bench[b["run_name"]] = b["real_time"] * scale
    except (OSError, ValueError, KeyError):
        pass
    try:
        with open(path(name + ".log")) as f:
            for line in f:
                if line.startswith("skip "):
                    key, why = line[5:].split(":", 1)
                    skips[key.strip()] = why.strip()
    except OSError:
        pass

# The lens floors: for a whole frame the fastest of the two copies with the square's lens
# loop (AVX2 or scalar) and the two copies with the circle table's loop (scalar or AVX2); for
# a lens move the fastest of the incremental ones. Each drew exactly DrawLens's frame first.
lens_kind = "AVX2" if "lens floor avx2" in info("system.log") else "scalar"
frame_floors = {"LensFloor/%s": "2 copies + %s square loop" % lens_kind,
                "CircleFloor/scalar/%s": "2 copies + circle table, scalar",
                "CircleFloor/avx2/%s": "2 copies + circle table, AVX2 gathers"}
move_floors = {"MoveFloor/scalar/%s": "circle table, scalar",
               "MoveFloor/avx2/%s": "AVX2 square loop"}


def fastest(floors, place):
    found = [(bench[k % place], label) for k, label in floors.items() if (k % place) in bench]
    return min(found) if found else (None, "")


for place in ["zoom1/middle", "zoom1/corner", "zoom9/middle", "zoom9/corner"]:
    fig = bench.get("DrawLens/" + place)
    label = "DrawLens, " + place.replace("/", ", ")
    for floors, title in ((frame_floors, "floor, whole frame: "),
                          (move_floors, "floor, lens move (old square restored, both squares shown): ")):
        floor, how = fastest(floors, place)
        if fig and floor:
            compare(1, label, fig, title + how, floor, "reported", None, fmt_time)
        else:
            why = skips.get("DrawLens/" + place) or skips.get("CircleFloor/" + place) or reason(
                "system", "benchmark did not run")
            na(1, label, title.rstrip(": "), "reported", why)

fig, frame = bench.get("BuildLensTable"), bench.get("DrawLens/zoom9/middle")
if fig and frame:
    compare(2, "BuildLensTable, per call", fig, "one lens frame", frame, "reported", None, fmt_time)
else:
    na(2, "BuildLensTable, per call", "one lens frame", "reported", reason("system", "benchmark did not run"))

labels = [l.strip() for l in open(path("pictures")).read().split()] if os.path.exists(path("pictures")) else []
described = {"demo": "samples/demo.pcx", "stand-in": "stand-in for the sample", "noisy": "noisy (runs of one)",
             "flat": "flat (one colour)"}
load_floor = "floor: open, fstat, one read, close + fastest decoder"
for label in labels:
    fig = bench.get("LoadPcx/" + label)
    img, floor = bench.get("ImgLoad/" + label), bench.get("LoadFloor/" + label)
    name = "LoadPcx (host services), " + described.get(label, label)
    goal, limit = ("reported", None) if label == "flat" else ("<= 1.5x", 1.5)
    if fig and img and floor:
        compare(3, name, fig, "SDL2_image IMG_Load", img, ">= 3x faster", 3.0, fmt_time, faster=True)
        compare(3, name, fig, load_floor, floor, goal, limit, fmt_time)
    else:
        why = skips.get("LoadPcx/" + label, reason("load", "benchmark did not run"))
        na(3, name, "SDL2_image IMG_Load", ">= 3x faster", why)
        na(3, name, load_floor, goal, why)

fig, load = bench.get("FreeMemory"), bench.get("LoadPcx/flat")
if fig and load:
    row(3, "the host's free-memory query, per call", fmt_time(fig), "LoadPcx (host services), flat", fmt_time(load),
        "%.2f%% of it" % (100.0 * fig / load), "reported", "-")

# Line 4: frame times of the presentation paths, every batch of every round, for a frame that
# changed everywhere and for a lens move, in a run pinned to one core and in one on all the
# cores. The goal is on wall time; CPU is the process's threads plus the X server's.
def frame_median(name, key="frame_ns"):
    values = [r[key] for r in fields(name) if key in r]
    return statistics.median(values) if values else None


def batches(name):
    return [r["frame_ns"] for r in fields(name) if "frame_ns" in r]


def cpus(name):
    return [r["cpu_ns"] + r.get("xcpu_ns", 0) for r in fields(name) if "cpu_ns" in r]


def cpu_median(name):
    """Median over batches of the process's CPU plus the X server's, per frame."""
    values = [r["cpu_ns"] + r.get("xcpu_ns", 0) for r in fields(name) if "cpu_ns" in r]
    return statistics.median(values) if values else None


def with_cpu(name, ns):
    cpu = cpu_median(name)
    return fmt_time(ns) + (" (CPU %s)" % fmt_time(cpu) if cpu else "")


pins = []
try:
    with open(path("pins")) as f:
        for line in f:
            tag, cores = line.split()
            pins.append((tag, cores))
except (OSError, ValueError):
    pass
kinds = [
    ("full", "full-frame change (every pixel differs)",
     "floor: the whole picture's window pixels written once, updated"),
    ("lens", "lens move (DrawLens, about 3 px)",
     "floor: the changed rectangle's window pixels written once, updated"),
]
for tag, cores in pins:
    present = "present_%s" % tag
    present_info = info(present + ".txt")
    renderers = dict(i.split()[1:3] for i in present_info if i.startswith("renderer ") and len(i.split()) >= 3)
    exact = "exact" in present_info
    where = "1 core" if cores == "1" else "%s cores" % cores
    for kind, what, floor_label in kinds:
        label = "Host presentation, 1280x800, %s: %s" % (where, what)
        files = {p: "%s_%s-%s.txt" % (present, p, kind) for p in ("host", "floor", "default", "software")}
        host = frame_median(files["host"])
        why = reason(present, "no frames")
        if host and not exact:
            why = "no check that the host's window is exact: " + why
        for peer, peer_label in (("default", "SDL default renderer (%s)" % renderers.get("default", "?")),
                                 ("software", "SDL software renderer")):
            other = frame_median(files[peer])
            peer_label += ": full upload and present"
            if host and other and exact:
                ratio, ratios = paired(batches(files[peer]), batches(files["host"]))
                cpu, _ = paired(cpus(files[peer]), cpus(files["host"]))
                cpu_text = ", CPU %.1fx" % cpu if cpu else ""
                row(4, label, with_cpu(files["host"], host), peer_label, with_cpu(files[peer], other),
                    "%.1fx faster (rounds %.1f-%.1f%s)" % (ratio, min(ratios), max(ratios), cpu_text), "reported",
                    "-")
            else:
                na(4, label, peer_label, "reported", why, with_cpu(files[peer], other) if other else "")
        floor_file = files["floor"]
        floor = frame_median(floor_file)
        spans_file = "%s_spans-%s.txt" % (present, kind)
        spans = frame_median(spans_file)
        if spans and (not floor or spans < floor):
            floor, floor_file = spans, spans_file
            floor_label = "floor: exactly the changed spans' window pixels written once, updated"
        if host and floor and exact:
            ratio, ratios = paired(batches(files["host"]), batches(floor_file))
            row(4, label, with_cpu(files["host"], host), floor_label, with_cpu(floor_file, floor),
                with_spread(ratio, ratios), "<= 1.2x, every round", worst_meets(ratio, ratios, 1.2))
        else:
            na(4, label, floor_label, "<= 1.2x, every round", why, with_cpu(floor_file, floor) if floor else "")
if not pins:
    na(4, "Host presentation", "SDL renderers and floor", "<= 1.2x, every round", reason("present", "did not run"))

# The size table: at each window size the host's full-frame change beside its limit (every
# window pixel of the picture written once, the X server taking them) and the host's lens move
# beside its floor, batches in turn, the program on its own core.
size_rows = {}
size_exact = set()
size_screen = {}
try:
    with open(path("sizes.txt")) as f:
        for line in f:
            w = line.split()
            if len(w) >= 4 and w[0] == "size" and w[2] == "info" and w[3] == "exact":
                size_exact.add(w[1])
            elif len(w) >= 5 and w[0] == "size" and w[2] == "info" and w[3] == "screen":
                size_screen[w[1]] = w[4]
            elif len(w) >= 5 and w[0] == "size" and w[3] == "frame_ns":
                values = {w[i]: float(w[i + 1]) for i in range(3, len(w) - 1, 2)}
                size_rows.setdefault((w[1], w[2]), []).append(values)
except (OSError, ValueError):
    pass
sizes = []
for (size, _) in size_rows:
    if size not in sizes:
        sizes.append(size)
sizes.sort(key=lambda z: int(z.split("x")[0]) * int(z.split("x")[1]))


def size_fmt(values):
    wall = statistics.median(v["frame_ns"] for v in values)
    cpu = statistics.median(v["cpu_ns"] for v in values)
    xcpu = statistics.median(v.get("xcpu_ns", 0) for v in values)
    return wall, "%s (CPU %s + X %s)" % (fmt_time(wall), fmt_time(cpu), fmt_time(xcpu))


for size in sizes:
    big = size == "3840x2160"
    for kind, what, base, base_label, goal in (
            ("full", "full-frame change", "limit", "limit: one memset of the picture's window pixels, one XShmPutImage",
             "<= 1.5x, every round" if big else "reported"),
            ("lens", "lens move", "floor", "floor: the changed rectangle's window pixels written once",
             "<= 400 us, every round" if big else "reported")):
        host, other = size_rows.get((size, "host-" + kind)), size_rows.get((size, base + "-" + kind))
        spans = size_rows.get((size, "spans-" + kind))
        if kind == "lens" and spans and (not other or statistics.median(v["frame_ns"] for v in spans) <
                                         statistics.median(v["frame_ns"] for v in other)):
            other, base_label = spans, "floor: exactly the changed spans' window pixels written once"
        label = "window %s: %s, 1 core (%s screen)" % (size, what, size_screen.get(size, "?"))
        if not host or not other or size not in size_exact:
            na("S", label, base_label, goal, "no figures or the host's window not exact: " +
               reason("sizes", "did not run"))
            continue
        hw, htext = size_fmt(host)
        ow, otext = size_fmt(other)
        hb, ob = [v["frame_ns"] for v in host], [v["frame_ns"] for v in other]
        ratio, ratios = paired(hb, ob)
        met = "-"
        if big and kind == "full":
            met = worst_meets(ratio, ratios, 1.5)
        elif big:
            groups = [statistics.median(t) for t in thirds(hb) if t]
            met = "yes" if hw <= 400e3 and max(groups) <= 400e3 else "NO"
            htext += ", rounds %s-%s" % (fmt_time(min(groups)), fmt_time(max(groups)))
        row("S", label, htext, base_label, otext, with_spread(ratio, ratios), goal, met)

# Lines 5 and 6: interleaved launches of the viewer and the minimal program.
viewer, minimal = fields("launch_viewer.txt"), fields("launch_minimal.txt")
viewer = [r for r in viewer if r.get("resent", 0) == 0 and r.get("exit", 1) == 0]
label5 = "Whole process: start, first frame, Escape, exit"
if viewer and minimal:
    vw = statistics.median(r["wall_ms"] for r in viewer)
    mw = statistics.median(r["wall_ms"] for r in minimal)
    ratio, ratios = paired(*by_round(viewer, minimal, "wall_ms"))
    row(5, label5, "%.1f ms" % vw, "minimal SDL2 program", "%.1f ms" % mw, with_spread(ratio, ratios),
        "<= 1.3x, every round", worst_meets(ratio, ratios, 1.3))
    vr = statistics.median(r["max_rss_kb"] for r in viewer)
    mr = statistics.median(r["max_rss_kb"] for r in minimal)
    ratio = vr / mr
    met = ratio <= 1.2 and max(r["max_rss_kb"] for r in viewer) < 20 * 1024
    row(6, "Peak memory (max RSS) of line 5", "%.1f MB" % (vr / 1024), "minimal SDL2 program", "%.1f MB" % (mr / 1024),
        "%.2fx" % ratio, "<= 1.2x, < 20 MB", "yes" if met else "NO")
else:
    why = reason("launch", "no run of the viewer ended normally")
    na(5, label5, "minimal SDL2 program", "<= 1.3x, every round", why)
    na(6, "Peak memory (max RSS) of line 5", "minimal SDL2 program", "<= 1.2x, < 20 MB", why)

# Lines 7 and 8: rounds of CPU (the program's and the X server's) as a share of one core:
# the median and the spread from the least to the most.
def shares(name):
    return [100.0 * (r["cpu_ms"] + r.get("xcpu_ms", 0)) / r["elapsed_ms"] for r in fields(name) if r.get("elapsed_ms")]


def spread(values):
    return "%.2f%% (%.2f-%.2f, %d rounds)" % (statistics.median(values), min(values), max(values), len(values))


idle = shares("idle.txt")
label7 = "CPU (program + X server) over 5 s, window open, no input"
if idle:
    frames = sum(r["frames"] for r in fields("idle.txt"))
    pct = statistics.median(idle)
    row(7, label7, spread(idle) + ", %d frames" % frames, "one core", "100%", "%.2f%%" % pct, "< 1%, every round",
        "yes" if max(idle) < 1 else "NO")
else:
    na(7, label7, "one core", "< 1%, every round", reason("idle", "did not run"))

# Line 8: the program's own CPU and the X server's share, apart, at each pointer rate.
def own_shares(name):
    return [100.0 * r["cpu_ms"] / r["elapsed_ms"] for r in fields(name) if r.get("elapsed_ms")]


def x_shares(name):
    return [100.0 * r.get("xcpu_ms", 0) / r["elapsed_ms"] for r in fields(name) if r.get("elapsed_ms")]


rates = {}
for hz in (60, 250, 1000):
    runs = fields("motion_%d.txt" % hz)
    own, xs = own_shares("motion_%d.txt" % hz), x_shares("motion_%d.txt" % hz)
    label8 = "the program's own CPU, pointer at %d Hz" % hz
    if runs and own:
        r = runs[-1]
        fps = statistics.median(x["frames"] * 1000.0 / x["elapsed_ms"] for x in runs)
        label8 += " (%dx%d window, program on its own core)" % (r.get("window_w", 0), r.get("window_h", 0))
        rates[hz] = statistics.median(own)
        text = "%s, %.0f frames/s" % (spread(own), fps)
        if hz == 1000:
            met = "yes" if rates[hz] <= 1.0 and max(own) <= 1.0 else "NO"
            row(8, label8, text, "one core", "100%", "%.2f%%" % rates[hz], "<= 1.0%, every round", met)
        else:
            row(8, label8, text, "one core", "100%", "%.2f%%" % rates[hz], "reported", "-")
        row(8, "the X server's CPU for those moves and frames, %d Hz" % hz, spread(xs), "one core", "100%",
            "%.2f%%" % statistics.median(xs), "reported", "-")
    else:
        na(8, label8, "one core", "reported", reason("motion", "no frames presented"))
moves = fields("moves_1000.txt")
if moves:
    xs = [100.0 * r.get("xcpu_ms", 0) / r["elapsed_ms"] for r in moves if r.get("elapsed_ms")]
    row(8, "X server CPU of the pointer moves alone, 1000 Hz (over xloadimage, which takes no pointer events)",
        spread(xs), "one core", "100%", "%.2f%%" % statistics.median(xs), "reported", "-")
client = own_shares("client_1000.txt")
if client:
    label = "a plain Xlib window's own CPU, 1000 Hz: hints, a question and a 320x320 put a frame, no drawing"
    row(8, label, spread(client), "one core", "100%", "%.2f%%" % statistics.median(client), "reported", "-")
    if 1000 in rates:
        row(8, "the program's own CPU, pointer at 1000 Hz", "%.2f%%" % rates[1000], "the plain Xlib window's",
            "%.2f%%" % statistics.median(client), "%.2fx" % (rates[1000] / statistics.median(client)), "reported",
            "-")
if 60 in rates and 1000 in rates:
    ratio = rates[1000] / rates[60]
    row(8, "the program's own CPU, pointer at 1000 Hz", "%.2f%%" % rates[1000], "the same at 60 Hz",
        "%.2f%%" % rates[60], "%.2fx" % ratio, "reported", "-")

# Line 9: from exec to the picture on screen, the viewer beside what a user would pick
# instead, launched in turn; the ratio of the medians, and of each third of the launches.
def launches(name):
    return [r for r in fields("shown_%s.txt" % name) if r.get("resent", 0) == 0 and r.get("exit", 1) == 0
            and "shown_ms" in r]


def ms_spread(values):
    return "%.1f ms (%.1f-%.1f, %d runs)" % (statistics.median(values), min(values), max(values), len(values))


screen = open(path("screen")).read().strip() if os.path.exists(path("screen")) else "?"
label9 = "exec to the picture on screen, 960x720 window on a %s screen (program and X server on cores of their own)" % screen
viewer = launches("viewer")
peers9 = (("feh", "feh, the picture as PNG", "<= 1.0x, every round"), ("nsxiv", "nsxiv, the picture as PNG", "reported"),
          ("xloadimage", "xloadimage", "reported"), ("display", "ImageMagick display", "reported"),
          ("minimal", "minimal SDL2 program, the picture's raw pixels", "reported"))
if viewer:
    v = [r["shown_ms"] for r in viewer]
    for name, title, goal in peers9:
        runs = launches(name)
        if not runs:
            na(9, label9, title, goal, reason("shown", "did not run"))
            continue
        p = [r["shown_ms"] for r in runs]
        ratio, ratios = paired(*by_round(viewer, runs, "shown_ms"))
        if ratio is None:
            na(9, label9, title, goal, "no round in which both ran")
            continue
        text = with_spread(ratio, ratios)
        met = "-"
        if goal != "reported":
            met = worst_meets(ratio, ratios, 1.0)
        row(9, label9, ms_spread(v), title, ms_spread(p), text, goal, met)
    rss = [r["max_rss_kb"] for r in viewer]
    row(9, "max RSS of those runs", "%.1f MB" % (statistics.median(rss) / 1024), "", "", "", "reported", "-")
else:
    na(9, label9, "feh, nsxiv, xloadimage, display, minimal SDL2", "<= 1.0x, every round",
       reason("shown", "the viewer did not run"))

headers = ("#", "Figure", "Value", "Baseline", "Baseline value", "Ratio", "Goal", "Met")
widths = [max(len(h), *(len(r[i]) for r in rows)) for i, h in enumerate(headers)]


def line(cells):
    return "| " + " | ".join(c.ljust(w) for c, w in zip(cells, widths)) + " |"


print(line(headers))
print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
for r in rows:
    print(line(r))
