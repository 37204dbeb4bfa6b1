#!/usr/bin/env bash
# A picture dropped on the window, as a file manager drops it (XDND, a text/uri-list): the
# viewer starts again on it as if it had been named on the command line, even a name that
# begins with "-" and holds a space, and the new start runs as any other.
. "$(dirname "$0")/e2e.bash"

cc -o "$WORK/xdnd_drop" "$E2E_DIR/xdnd_drop.c" -lX11 || fail "cannot build the drag source"
start_display
make_picture "$WORK/noise.pcx"
# Another picture: the same colours, upside down.
"$PY" -c 'import sys; from PIL import Image; Image.open(sys.argv[1]).transpose(Image.FLIP_TOP_BOTTOM).save(sys.argv[2])' \
    "$WORK/noise.pcx" "$WORK/-dropped one.pcx"
cd "$WORK"
check() { "$PY" "$E2E_DIR/shot.py" "$@"; }
POINTS="300,40 20,150 200,180"

start_viewer noise.pcx
shot_until "$WORK/before.png" check shows noise.pcx $POINTS || fail "no picture"
! check shows "-dropped one.pcx" $POINTS "$WORK/before.png" >/dev/null || fail "the two pictures cannot be told apart"
"$WORK/xdnd_drop" "$WIN" "file://$WORK/-dropped%20one.pcx" 2>"$WORK/drop.stderr" || true
# The same process, started again: its command line is the new one.
started_again() { [ "$(tr '\0' '|' <"/proc/$PID/cmdline")" = "$PCXLENS|--|$WORK/-dropped one.pcx|" ]; }
wait_for 60 started_again || fail "no new start on the dropped file: $(tr '\0' ' ' <"/proc/$PID/cmdline"); $(cat "$WORK/drop.stderr")"
# The first window may still be on its way out: the window is looked for again each time.
dropped_shown() { find_window && shot "$WORK/after.png" && check shows "-dropped one.pcx" $POINTS "$WORK/after.png" >/dev/null; }
wait_for 60 dropped_shown || fail "the new start does not show the dropped picture"
[ "$(xdotool search --name "$WINDOW_TITLE" | wc -l)" = 1 ] || fail "the first window is still there"
[ "$(xdotool getwindowname "$WIN")" = "-dropped one.pcx - pcxlens" ] ||
    fail "the title after the drop is $(xdotool getwindowname "$WIN")"
ok "a dropped picture: the viewer starts again on it, the first window gone, the title its name"

xdotool windowfocus --sync "$WIN"
xdotool key Escape
wait_exit "$PID" 30
[ "$RC" = 0 ] || fail "Escape after the drop ended with $RC: $(cat "$WORK/err.txt")"
ok "the new start ends with Escape and exit code 0"
