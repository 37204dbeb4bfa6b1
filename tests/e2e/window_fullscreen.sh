#!/usr/bin/env bash
# Under a window manager, as on a desktop: F11 and Alt+Enter switch between the window and
# the full screen, letterboxed at 4:3; --fullscreen starts there; and whenever the picture
# moves under a pointer that stays still (a switch, a resize), the lens comes under it at
# once, without a movement.
. "$(dirname "$0")/e2e.bash"

start_display
read -r SCREEN_W SCREEN_H < <(xdpyinfo 2>/dev/null | sed -n 's/.*dimensions: *\([0-9]*\)x\([0-9]*\) pixels.*/\1 \2/p')
[ -n "${SCREEN_W:-}" ] || { SCREEN_W=1280; SCREEN_H=1024; }
wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
# Up, or gone: a window manager that could not start is tried again.
wm_up_or_gone() { wm_up || ! running "$1"; }
for attempt in 1 2 3; do
    openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
    WM=$!
    STARTED+=($WM)
    wait_for 60 wm_up_or_gone "$WM" || true
    if wm_up; then break; fi
    [ "$attempt" -lt 3 ] || fail "openbox did not start: $(cat "$WORK/openbox.log"); X server: $(cat "$WORK/xvfb.log")"
done

make_picture "$WORK/noise.pcx"
cd "$WORK"
check() { "$PY" "$E2E_DIR/shot.py" "$@"; }
COLUMNS_CHECKED="0 226"   # left of the reference lens

# The picture pixel under the pointer, where it stands now, as "X Y", clipped to where
# the lens's centre can go.
# The lens is centred on the pixel under the pointer, wherever that is now.
lens_under_pointer() {
    local what=$1 x y
    read -r x y < <(pointer_pixel)
    # The lens's centre stays 40 pixels inside the picture's edges.
    x=$((x < 40 ? 40 : x > 280 ? 280 : x)) y=$((y < 40 ? 40 : y > 160 ? 160 : y))
    [ $(( (x - LAST_X) * (x - LAST_X) + (y - LAST_Y) * (y - LAST_Y) )) -ge 25 ] ||
        fail "$what: the pointer's pixel $x,$y is too close to the last one ($LAST_X,$LAST_Y) to tell"
    # shellcheck disable=SC2086
    shot_until "$WORK/$what.png" check lens "$WORK/reference.png" $COLUMNS_CHECKED "$x" "$y" ||
        fail "$what: the lens is not under the pointer at $x,$y"
    LAST_X=$x LAST_Y=$y
}
is_size() { [ "$(window_size)" = "$1 $2" ]; }

start_viewer noise.pcx
shot_until "$WORK/first.png" check shows noise.pcx 300,40 20,150 || fail "no picture"
# The reference: the lens far right, away from every place it is checked at later.
point_at 270 160
shot_until "$WORK/reference.png" check lens "$WORK/first.png" 226 320 270 160 || fail "no reference lens"
point_at 60 60   # far from the middle, so that each change of scale moves its pixel
LAST_X=0 LAST_Y=0
lens_under_pointer window
read -r WIN_W WIN_H <<<"$(window_size)"

xdotool windowactivate --sync "$WIN" 2>/dev/null || xdotool windowfocus --sync "$WIN"
xdotool key F11
wait_for 60 is_size "$SCREEN_W" "$SCREEN_H" || fail "F11: the window is $(window_size), not ${SCREEN_W}x$SCREEN_H"
shot_until "$WORK/full.png" check bars || fail "F11: the full screen is not letterboxed at 4:3"
lens_under_pointer full
ok "F11: the full screen, letterboxed, the lens under the still pointer"

xdotool key alt+Return
wait_for 60 is_size "$WIN_W" "$WIN_H" || fail "Alt+Enter: the window is $(window_size), not ${WIN_W}x$WIN_H"
lens_under_pointer back
ok "Alt+Enter: back to the window, the lens under the still pointer"

xdotool windowsize --sync "$WIN" 800 720
wait_for 60 is_size 800 720 || fail "the window did not take 800x720: $(window_size)"
lens_under_pointer resized
ok "a resize: the lens under the still pointer"

# A switch keeps the pointer at its place in the window, the newest one: after a burst of
# moves, not where the first of them went.
pointer_in_window() {
    local X Y SCREEN WINDOW
    eval "$(xdotool getmouselocation --shell)"
    "$PY" - "$X" "$Y" "$(xwininfo -id "$WIN")" <<'PYEOF'
import re, sys
info = sys.argv[3]
field = lambda name: int(re.search(name + r':\s*(-?\d+)', info).group(1))
print(int(sys.argv[1]) - field('Absolute upper-left X'), int(sys.argv[2]) - field('Absolute upper-left Y'))
PYEOF
}
for try in 1 2 3 4; do
    xdotool mousemove --window "$WIN" 300 300 mousemove --window "$WIN" 301 301 mousemove --window "$WIN" 600 400
    sleep 0.5
    xdotool key F11
    wait_for 60 is_size "$SCREEN_W" "$SCREEN_H" || fail "F11 ($try): the window is $(window_size)"
    sleep 0.5
    [ "$(pointer_in_window)" = "600 400" ] || fail "F11 ($try): the pointer went to $(pointer_in_window) of the window, not 600 400"
    xdotool key F11
    wait_for 60 is_size 800 720 || fail "F11 back ($try): the window is $(window_size)"
    sleep 0.5
done
ok "F11 after a burst of moves: the pointer stays at its newest place in the window"

xdotool key Escape
wait_exit "$PID" 60
[ "$RC" = 0 ] || fail "Escape ended with $RC"

"$PCXLENS" --fullscreen noise.pcx <>"$QUIET" >"$WORK/out.txt" 2>"$WORK/err.txt" &
PID=$!
STARTED+=($PID)
wait_window
wait_for 60 is_size "$SCREEN_W" "$SCREEN_H" || fail "--fullscreen: the window is $(window_size)"
shot_until "$WORK/start.png" check shows noise.pcx 300,40 20,150 || fail "--fullscreen: no picture"
shot_until "$WORK/start.png" check bars || fail "--fullscreen: not letterboxed at 4:3"
xdotool windowactivate --sync "$WIN" 2>/dev/null || xdotool windowfocus --sync "$WIN"
xdotool key F11
wait_for 60 bash -c "[ \"\$(xdotool getwindowgeometry '$WIN' | sed -n 's/.*Geometry: //p')\" != '${SCREEN_W}x$SCREEN_H' ]" ||
    fail "F11 did not leave the full screen started by --fullscreen"
xdotool key Escape
wait_exit "$PID" 60
[ "$RC" = 0 ] || fail "--fullscreen: Escape ended with $RC"
ok "--fullscreen: starts on the whole screen, F11 leaves it"
