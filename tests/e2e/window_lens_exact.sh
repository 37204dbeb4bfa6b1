#!/usr/bin/env bash
# The real window, pixel for pixel: the lens centre stands exactly on the picture pixel under
# the pointer wherever the mouse range allows, also after a move that does not move, and the range stops the lens's top left corner
# at 0,0 and 240,120 exactly, also with the pointer at the window's very corners; at zoom 1 and 2,
# and in a window big enough for a lens move to go out in bands.
. "$(dirname "$0")/e2e.bash"

start_display 2600x1700x24
make_picture "$WORK/noise.pcx"
cd "$WORK"
start_viewer noise.pcx

ZOOM=1
exact() { "$PY" "$E2E_DIR/lens_exact.py" "$WORK/noise.pcx" noise.pcx "$ZOOM" "$@"; }
shot_until "$WORK/first.png" exact 120 60 || fail "the first frame is not the lens at 120,60"
ok "first frame: the lens square at 120,60, centred on the picture's centre"

# A move to the place the pointer already is (what remote desktops and fine pointers send)
# tells of no movement, and the lens goes on following the moves after it.
same_place() {
    local X Y SCREEN WINDOW
    eval "$(xdotool getmouselocation --shell)"
    xdotool mousemove "$X" "$Y"
}
same_place

# Pointer over picture pixel X,Y: the lens square's corner is at X-40,Y-40.
for p in 80,60 250,150 40,40 280,160 160,100 41,159 279,41; do
    x=${p%,*} y=${p#*,}
    point_at "$x" "$y"
    shot_until "$WORK/at.png" exact $((x - 40)) $((y - 40)) || fail "the lens centre is not exactly under the pointer at $p"
    same_place
    ok "lens centre exactly under the pointer at $p"
done

# A fast pointer: hundreds of moves as one burst, faster than frames are shown. The lens ends
# exactly where the pointer does, the last move not lost among the others.
read -r w h <<<"$(window_size)"
burst=()
for i in $(seq 0 399); do
    burst+=(mousemove --window "$WIN" $((w / 4 + (i * 37) % (w / 2))) $((h / 4 + (i * 23) % (h / 2))))
done
# shellcheck disable=SC2046
burst+=(mousemove --window "$WIN" $(window_point 200 70 $w $h))
xdotool "${burst[@]}"
shot_until "$WORK/burst.png" exact 160 30 || fail "after a burst of moves the lens is not under the pointer's last place"
ok "after a burst of 400 moves the lens is exactly under the pointer's last place"

# The pointer at the window's corners: the lens goes as far as its range, and no further.
point_at 100 100
shot_until "$WORK/mid.png" exact 60 60 || fail "the lens did not come to 100,100"
xdotool mousemove --window "$WIN" $((w - 1)) $((h - 1))
shot_until "$WORK/far.png" exact 240 120 || fail "the pointer at the bottom right corner does not put the lens at 240,120"
ok "pointer at the window's bottom right corner: the lens square at 240,120"
xdotool mousemove --window "$WIN" 0 0
shot_until "$WORK/near.png" exact 0 0 || fail "the pointer at the top left corner does not put the lens at 0,0"
ok "pointer at the window's top left corner: the lens square at 0,0"

# The lens of another zoom stands in the same place.
xdotool windowfocus --sync "$WIN"
xdotool key plus
ZOOM=2
shot_until "$WORK/zoom2.png" exact 0 0 || fail "the lens at zoom 2 is not the lens of zoom 2 at 0,0"
point_at 200 130
shot_until "$WORK/zoom2b.png" exact 160 90 || fail "the lens at zoom 2 is not exactly under the pointer at 200,130"
ok "at zoom 2 too the lens is the one its table gives, exactly under the pointer"

# In a big window a lens move changes more window pixels than one put takes: every band of
# them reaches the window.
xdotool windowmove --sync "$WIN" 0 0
xdotool windowsize --sync "$WIN" 2560 1600
for p in 120,80 200,120; do
    x=${p%,*} y=${p#*,}
    point_at "$x" "$y"
    shot_until "$WORK/big.png" exact $((x - 40)) $((y - 40)) || fail "in a 2560x1600 window the lens is not exactly under the pointer at $p"
done
ok "in a 2560x1600 window the lens moves exactly under the pointer, drawn in bands"

xdotool key Escape
wait_exit "$PID" 30
[ "$RC" = 0 ] || fail "Escape ended with $RC"
