#!/usr/bin/env bash
# An X server that shares no memory with its clients (a remote display is one): the window
# draws through SDL's own update instead, pixel for pixel the same, the lens following the
# pointer and a resize drawn whole.
. "$(dirname "$0")/e2e.bash"

XVFB_OPTIONS="-extension MIT-SHM" start_display
xdpyinfo | grep -q 'MIT-SHM' && fail "the test's X server still offers MIT-SHM"
make_picture "$WORK/noise.pcx"
cd "$WORK"
start_viewer noise.pcx

exact() { "$PY" "$E2E_DIR/lens_exact.py" "$WORK/noise.pcx" noise.pcx 1 "$@"; }
shot_until "$WORK/first.png" exact 120 60 || fail "the first frame is not the lens at 120,60"
ok "without shared memory: the first frame exact"
for p in 80,60 250,150; do
    point_at "${p%,*}" "${p#*,}"
    shot_until "$WORK/at.png" exact $((${p%,*} - 40)) $((${p#*,} - 40)) || fail "the lens is not under the pointer at $p"
done
ok "without shared memory: the lens exactly under the pointer as it moves"
xdotool windowsize --sync "$WIN" 700 600
point_at 200 130
shot_until "$WORK/resized.png" exact 160 90 || fail "after a resize the window is not the exact frame"
ok "without shared memory: a resized window drawn whole and exact"

xdotool windowfocus --sync "$WIN"
xdotool key Escape
wait_exit "$PID" 30
[ "$RC" = 0 ] || fail "Escape ended with $RC"
ok "Escape ends it with 0"
