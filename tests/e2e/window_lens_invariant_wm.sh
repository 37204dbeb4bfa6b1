#!/usr/bin/env bash
# The lens under the pointer through a long random run of pointer, key and window events, as
# in window_lens_invariant.sh, here under a window manager (openbox), which also resizes the
# window (never below its minimum size), makes it full screen and back, and gives the focus
# to another window and back.
. "$(dirname "$0")/e2e.bash"

start_display 1600x1200x24
start_window_manager
make_picture "$WORK/noise.pcx"
cd "$WORK"
start_viewer noise.pcx
lens_invariant openbox 200
xdotool windowactivate --sync "$WIN" key Escape
wait_exit "$PID" 30
[ "$RC" = 0 ] || fail "Escape ended with $RC"
ok "the lens under the pointer through the whole run, under a window manager"
