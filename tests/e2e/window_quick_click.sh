#!/usr/bin/env bash
# A click whose press and release reach the window together, as a touchpad tap or a fast
# click does, still ends the program: with each button, run after run.
. "$(dirname "$0")/e2e.bash"

start_display
make_picture "$WORK/noise.pcx"
cd "$WORK"
check() { "$PY" "$E2E_DIR/shot.py" "$@"; }

for run in $(seq 20); do
    button=$(( (run - 1) % 3 + 1 ))
    start_viewer noise.pcx
    shot_until "$WORK/up.png" check shows noise.pcx 300,40 20,150 || fail "run $run: no picture"
    point_at 200 120
    # One command: the press and the release go out with nothing between them.
    xdotool mousedown "$button" mouseup "$button"
    wait_exit "$PID" 60
    [ "$RC" = 0 ] || fail "run $run: a quick click of button $button ended with $RC"
done
ok "20 quick clicks, each button in turn, each ended the program with 0"
