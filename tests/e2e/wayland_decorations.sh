#!/usr/bin/env bash
# On a Wayland desktop (weston's desktop shell) the window has its title bar from its first
# frame on, and keeps it when another window takes the focus and gives it back, though the
# picture does not change.
. "$(dirname "$0")/e2e.bash"

start_display 1280x1024x24
WL_RUNTIME="$WORK/runtime" WL_SOCKET="pcxlens-$$"
mkdir -m 700 "$WL_RUNTIME"
XDG_RUNTIME_DIR=$WL_RUNTIME weston --no-config --backend=x11-backend.so --shell=desktop-shell.so --use-pixman \
    --socket="$WL_SOCKET" --width=1200 --height=900 </dev/null >"$WORK/weston.stderr" 2>&1 &
WESTON_PID=$!
SERVERS+=($WESTON_PID)
wait_for 60 weston_up || fail "weston did not start: $(tail -n 20 "$WORK/weston.stderr")"
xdotool windowfocus --sync "$WIN"
make_picture "$WORK/noise.pcx"
cd "$WORK"
xdotool mousemove_relative -- -30000 -30000  # on the panel, out of the way
sleep 1
shot "$WORK/desktop.png"
on_weston "$PCXLENS" noise.pcx <>"$QUIET" >"$WORK/out.txt" 2>"$WORK/err.txt" &
PID=$!
STARTED+=($PID)

# The window's place on the desktop: what differs from the empty desktop below the panel.
# The picture is 720 rows: a window with its title bar is taller.
framed() {
    "$PY" - "$WORK/desktop.png" "$1" <<'PYEOF'
import sys
from PIL import Image, ImageChops
a, b = (Image.open(f).convert('RGB') for f in sys.argv[1:3])
box = ImageChops.difference(a, b).crop((0, 40, a.width, a.height)).convert('L').point(lambda v: 255 if v > 16 else 0).getbbox()
height = box[3] - box[1] if box else 0
print('the window covers %d rows' % height)
sys.exit(0 if height >= 720 + 10 else 1)
PYEOF
}
shot_until "$WORK/first.png" framed || fail "the window has no title bar after it opened: $(cat "$WORK/err.txt")"
ok "the window has its title bar from the start"

XDG_RUNTIME_DIR=$WL_RUNTIME WAYLAND_DISPLAY=$WL_SOCKET weston-simple-shm >/dev/null 2>&1 &
OTHER=$!
STARTED+=($OTHER)
sleep 2
stop "$OTHER" 5
sleep 1
shot_until "$WORK/back.png" framed || fail "the title bar is gone after another window had the focus"
ok "another window took the focus and gave it back: the title bar is still there"
running "$PID" || fail "the viewer ended: $(cat "$WORK/err.txt")"
