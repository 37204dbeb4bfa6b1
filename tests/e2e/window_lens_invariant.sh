#!/usr/bin/env bash
# The lens under the pointer whatever the pointer, the keys and the window do: a long random
# run of moves (to new places, to where the pointer is, by one window pixel and by one picture
# pixel, in bursts), warps, the pointer off the window and back, "+" and "-" alone and typed
# together, F11, and resizes of both sides and of one, each step followed by the whole frame
# checked (lens_invariant.py). Here on X11 without a window manager; PCX_SEED repeats a run.
. "$(dirname "$0")/e2e.bash"

start_display 1600x1200x24
make_picture "$WORK/noise.pcx"
cd "$WORK"
start_viewer noise.pcx
xdotool windowfocus --sync "$WIN"
lens_invariant x11 200
xdotool key Escape
wait_exit "$PID" 30
[ "$RC" = 0 ] || fail "Escape ended with $RC"
ok "the lens under the pointer through the whole run, without a window manager"
