#!/usr/bin/env bash
# The pointer's start place: the viewer puts it under the lens's centre once its window has
# the focus, so that the first movement moves the lens from where it stands instead of making
# it jump. Without a window manager and under one that gives new windows the focus.
. "$(dirname "$0")/e2e.bash"

start_display
make_picture "$WORK/noise.pcx"
cd "$WORK"
check() { "$PY" "$E2E_DIR/shot.py" "$@"; }

# Whether the pointer is over picture pixel $1,$2.
pointer_on() { [ "$(pointer_pixel)" = "$1 $2" ]; }

# The viewer started with the pointer away from its window, in the screen's corner.
first_move() {
    local case=$1 mx my
    xdotool mousemove 0 0
    start_viewer noise.pcx
    wait_for 30 pointer_on 160 100 || fail "$case: the pointer is on pixel $(pointer_pixel), not under the lens's centre 160,100"
    shot_until "$WORK/$case-start.png" check shows noise.pcx 300,40 20,150 || fail "$case: no picture"
    # A small movement: the lens goes with it, a few pixels.
    xdotool mousemove_relative 7 5
    read -r mx my < <(pointer_pixel)
    [ "$mx" -gt 160 ] && [ "$mx" -le 164 ] && [ "$my" -ge 100 ] && [ "$my" -le 102 ] ||
        fail "$case: the small movement took the pointer to $mx,$my"
    shot_until "$WORK/$case-moved.png" check differs "$WORK/$case-start.png" 118 58 206 142 ||
        fail "$case: the lens did not move with the pointer"
    # A reference without the lens among columns 100..229: the lens far right.
    point_at 290 170
    shot_until "$WORK/$case-far.png" check lens "$WORK/$case-start.png" 230 320 280 160 || fail "$case: no lens far right"
    check lens "$WORK/$case-far.png" 100 230 160 100 "$WORK/$case-start.png" >"$WORK/check.log" ||
        fail "$case: the first lens is not centred on 160,100: $(cat "$WORK/check.log")"
    check lens "$WORK/$case-far.png" 100 230 "$mx" "$my" "$WORK/$case-moved.png" >"$WORK/check.log" ||
        fail "$case: after the first movement the lens is not under the pointer at $mx,$my: $(cat "$WORK/check.log")"
    xdotool windowfocus --sync "$WIN" key Escape
    wait_exit "$PID" 60
    [ "$RC" = 0 ] || fail "$case: Escape ended with $RC"
    ok "$case: the pointer starts under the lens's centre, the first movement moves the lens by as much"
}

first_move bare
start_window_manager
first_move openbox
