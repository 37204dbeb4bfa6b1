#!/usr/bin/env bash
# Without a terminal, keys come from standard input while the picture is shown too: "+" zooms
# and an Escape byte ends the picture as the Escape key does. The end of the input does not end
# it, whether it comes at once (/dev/null, as launchers start programs, an empty pipe) or while
# the picture is up: the window's own keys and clicks do.
. "$(dirname "$0")/e2e.bash"

start_display
make_picture "$WORK/noise.pcx"
cd "$WORK"
check() { "$PY" "$E2E_DIR/shot.py" "$@"; }
ZOOM_TEXT="0 192 88 200"   # where the zoom text stands, far from the lens

# The picture stays up, then the window's Escape key or a click ends it.
for how in '</dev/null' 'an empty pipe'; do
    for end in Escape click; do
        case $how in
            '</dev/null') "$PCXLENS" noise.pcx </dev/null >out.txt 2>err.txt & ;;
            *) : | "$PCXLENS" noise.pcx >out.txt 2>err.txt & ;;
        esac
        PID=$!
        STARTED+=($PID)
        wait_window
        shot_until shown.png check shows noise.pcx 300,40 20,150 || fail "$how: no picture"
        sleep 1
        running "$PID" || fail "standard input $how: the picture ended by itself"
        if [ "$end" = Escape ]; then
            xdotool windowfocus --sync "$WIN"
            xdotool key Escape
        else
            xdotool mousemove --window "$WIN" 50 50 click 1
        fi
        wait_exit "$PID" 60
        [ "$RC" = 0 ] || fail "$how, then $end in the window: ended with $RC: $(cat err.txt)"
        [ ! -s err.txt ] && [ ! -s out.txt ] || fail "$how: wrote $(cat out.txt err.txt)"
        ok "standard input $how: the picture stays until $end in the window, exit code 0"
    done
done

RC=0
printf '\033' | timeout 60 "$PCXLENS" noise.pcx >out.txt 2>err.txt || RC=$?
[ "$RC" = 0 ] || fail "an Escape byte, then the end: ended with $RC (124: still running after 60 s): $(cat err.txt)"
ok "standard input an Escape byte, then the end: the picture ends as with Escape, exit code 0"

# At the prompt the end of the input ends the program, as nothing more can be typed there.
RC=0
timeout 60 "$PCXLENS" </dev/null >out.txt 2>err.txt || RC=$?
[ "$RC" = 0 ] || fail "the prompt with standard input at /dev/null: ended with $RC (124: still running)"
ok "the prompt with standard input at /dev/null ends, exit code 0"

# The keys through a FIFO whose writer stays open while the picture is shown. Opening it for
# reading waits for the writer.
mkfifo keys
"$PCXLENS" noise.pcx <keys >out.txt 2>err.txt &
PID=$!
STARTED+=($PID)
exec {KEYS}>keys
wait_window
shot_until zoom1.png check shows noise.pcx 300,40 20,150 || fail "no picture"
printf '+' >&"$KEYS"
shot_until zoom2.png check differs zoom1.png $ZOOM_TEXT || fail "\"+\" from standard input did not change the zoom"
running "$PID" || fail "the viewer ended after a \"+\""
printf '\033' >&"$KEYS"
wait_exit "$PID" 60
[ "$RC" = 0 ] || fail "an Escape byte ended with $RC: $(cat err.txt)"
exec {KEYS}>&-
ok "while the picture is shown and the input open: \"+\" zooms, an Escape byte ends it, exit code 0"

"$PCXLENS" noise.pcx <keys >out.txt 2>err.txt &
PID=$!
STARTED+=($PID)
exec {KEYS}>keys
wait_window
shot_until shown.png check shows noise.pcx 300,40 20,150 || fail "no picture the second time"
running "$PID" || fail "the viewer ended while its input was open"
exec {KEYS}>&-
sleep 1
running "$PID" || fail "the end of the input while the picture is shown ended it"
xdotool windowfocus --sync "$WIN"
xdotool key Escape
wait_exit "$PID" 60
[ "$RC" = 0 ] || fail "Escape after the end of the input ended with $RC: $(cat err.txt)"
ok "the end of the input while the picture is shown leaves it up; the window's Escape ends it, exit code 0"
