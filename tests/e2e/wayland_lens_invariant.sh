#!/usr/bin/env bash
# The lens under the pointer through a long random run of pointer and key events, as in
# window_lens_invariant.sh, with the viewer a Wayland client of weston: on an output of exactly
# 4:3, and on a wider one, where the picture stands between bars.
. "$(dirname "$0")/e2e.bash"

start_display
make_picture "$WORK/noise.pcx"
cd "$WORK"
for output in 960x720 1000x700; do
    # Weston's pointer starts where the X pointer enters its window: in its corner.
    xdotool mousemove 0 0
    start_weston "${output%x*}" "${output#*x}"
    on_weston "$PCXLENS" noise.pcx <>"$QUIET" >"$WORK/out.txt" 2>"$WORK/err.txt" &
    PID=$!
    STARTED+=("$PID")
    lens_invariant weston 100
    xdotool key Escape
    wait_exit "$PID" 30
    [ "$RC" = 0 ] || fail "Escape ended with $RC: $(cat "$WORK/err.txt")"
    ok "on a ${output} output, the lens under the pointer through the whole run"
    stop "$WESTON_PID" 10
done
