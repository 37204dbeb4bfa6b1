#!/usr/bin/env bash
# The converter's temporary files, and ImageMagick's, go with it: a SIGTERM, a SIGHUP or a
# terminal's Ctrl+C midway leaves nothing in TMPDIR, and the status says the signal; a full
# TMPDIR is passed over for another place, as Python's own temporary files are.
. "$(dirname "$0")/checks.bash"
tool="$PCX_SOURCE_DIR/tools/pcxlens-convert"
cd "$work" || exit 1
convert -size 1600x1200 gradient:red-blue -swirl 90 big.png

# Limits this low make ImageMagick keep the picture in a file of its own (magick-*) while it
# works; the signal goes as soon as one is there.
python3 - "$tool" <<'PY' || failures=$((failures + 1))
import os, signal, subprocess, sys, time
tool = sys.argv[1]
bad = []
for name, to_group in (("SIGTERM", False), ("SIGHUP", False), ("SIGINT", True)):
    number = getattr(signal, name)
    tmp = os.path.abspath(f"tmp-{name}")
    os.mkdir(tmp)
    env = dict(os.environ, TMPDIR=tmp, MAGICK_MEMORY_LIMIT="1MiB", MAGICK_MAP_LIMIT="1MiB")
    # Its own process group, as a shell's job is, with Ctrl+C not ignored.
    child = subprocess.Popen([tool, "big.png", f"{name}.pcx"], env=env, start_new_session=True,
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                             preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))
    end = time.monotonic() + 120
    while child.poll() is None and time.monotonic() < end and not any(
            f.startswith("magick-") for _, _, files in os.walk(tmp) for f in files):
        time.sleep(0.01)
    if child.poll() is not None:
        bad.append(f"{name}: the converter ended before ImageMagick made its file")
        continue
    if to_group:  # the terminal signals the whole job
        os.killpg(child.pid, number)
    else:
        child.send_signal(number)
    child.wait(120)
    left = [os.path.relpath(os.path.join(d, f), tmp) for d, dirs, files in os.walk(tmp) for f in files + dirs]
    if left:
        bad.append(f"{name}: left {left} in TMPDIR")
    if child.returncode != 128 + number:
        bad.append(f"{name}: status {child.returncode}, not {128 + number}")
    if os.path.exists(f"{name}.pcx") or any(f.endswith(".tmp") for f in os.listdir(".")):
        bad.append(f"{name}: left a picture or its temporary file")
for b in bad:
    print("FAIL:", b)
sys.exit(1 if bad else 0)
PY

# A TMPDIR with no room left: in a mount namespace of its own, a small file system filled up.
convert -size 64x48 xc:'rgb(200,40,40)' red.png
if unshare -rm true 2>/dev/null; then
  mkdir full
  out=$(unshare -rm bash -c '
    mount -t tmpfs -o size=256k tmpfs full || exit 3
    dd if=/dev/zero of=full/filler bs=4k 2>/dev/null
    TMPDIR=$PWD/full "$1" red.png from-file.pcx >/dev/null || exit 1
    TMPDIR=$PWD/full "$1" - from-stdin.pcx <red.png >/dev/null || exit 1
    ls -A full' bash "$tool" 2>&1)
  rc=$?
  [ "$rc" = 0 ] || fail "a full TMPDIR: status $rc: $out"
  [ "$out" = filler ] || fail "a full TMPDIR: it holds $out"
  [ -s from-file.pcx ] && [ -s from-stdin.pcx ] || fail "a full TMPDIR: nothing written"
else
  echo "no mount namespace here: the full TMPDIR is not checked"
fi

verdict "convert temp: all checks passed"
