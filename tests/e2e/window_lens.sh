#!/usr/bin/env bash
# The real window under its own X server: the picture in its colours at 4:3, the lens under
# the pointer wherever it goes, the window letterboxed when resized, Escape ends with 0.
. "$(dirname "$0")/e2e.bash"

start_display
make_picture "$WORK/noise.pcx"
cd "$WORK"
start_viewer noise.pcx

read -r w h <<<"$(window_size)"
[ "$w" = 960 ] && [ "$h" = 720 ] || fail "window is ${w}x${h}, not 960x720"
ok "a 960x720 window titled pcxlens"

# Far from the first lens (centre 160,100), from the texts and from the later lenses.
POINTS="300,40 20,150 310,185 170,20 5,60"
check() { "$PY" "$E2E_DIR/shot.py" "$@"; }
shot_until "$WORK/first.png" check shows noise.pcx $POINTS ||
    fail "the window does not show the picture's pixels in its palette's colours"
ok "the picture shows through its palette"

point_at 80 60
shot_until "$WORK/a.png" check lens "$WORK/first.png" 0 120 80 60 || fail "the lens did not come under the pointer at 80,60"
ok "lens centred under the pointer at 80,60"

point_at 250 150
shot_until "$WORK/b.png" check lens "$WORK/a.png" 165 320 250 150 || fail "the lens did not follow the pointer to 250,150"
ok "lens followed the pointer to 250,150"
# Only what changed is drawn again: the place the lens left shows the picture as before.
check same "$WORK/first.png" 40 20 120 100 "$WORK/b.png" || fail "the lens left pixels behind at 80,60"
ok "no trace of the lens where it was"

# Near the corner the driver's range stops the lens: its square stays inside the picture.
point_at 5 5
shot_until "$WORK/c.png" check lens "$WORK/b.png" 0 160 40 40 || fail "the lens left the picture near its corner"
ok "lens kept inside the picture at the corner"

xdotool windowmove --sync "$WIN" 0 0
xdotool windowsize --sync "$WIN" 1280 720
shot_until "$WORK/wide.png" check bars || fail "the resized window is not letterboxed"
# The picture moved under a pointer that did not: the lens comes under the pointer at once.
read -r px py <<<"$(pointer_pixel)"
exact() { "$PY" "$E2E_DIR/lens_exact.py" "$WORK/noise.pcx" noise.pcx 1 "$@"; }
shot_until "$WORK/wide.png" exact $((px < 40 ? 0 : px - 40)) $((py < 40 ? 0 : py - 40)) ||
    fail "in the resized window the lens is not under the still pointer at $px,$py"
ok "resized to 1280x720: letterboxed at 4:3, the lens under the still pointer"

xdotool windowfocus --sync "$WIN"
xdotool key Escape
wait_exit "$PID" 30
[ "$RC" = 0 ] || fail "Escape ended with $RC"
ok "Escape ends with exit code 0"
