#!/usr/bin/env bash
# The window's keyboard and buttons: "+" and "-" from the main keys and the keypad change the
# zoom text in the picture's corner, and a key typed just after them is kept; a click ends the program only once the button is up;
# closing the window reads as Escape; "q" quits the window and types at the prompt.
. "$(dirname "$0")/e2e.bash"

start_display
make_picture "$WORK/noise.pcx"
cd "$WORK"
start_viewer noise.pcx
check() { "$PY" "$E2E_DIR/shot.py" "$@"; }
ZOOM_TEXT="0 192 88 200"   # where the zoom text stands, far from the lens

shot_until "$WORK/zoom1.png" check shows noise.pcx 300,40 20,150 || fail "no picture"
xdotool windowfocus --sync "$WIN"
xdotool key plus
shot_until "$WORK/zoom2.png" check differs "$WORK/zoom1.png" $ZOOM_TEXT || fail "\"+\" did not change the zoom"
xdotool key KP_Add
shot_until "$WORK/zoom3.png" check differs "$WORK/zoom2.png" $ZOOM_TEXT || fail "keypad \"+\" did not change the zoom"
xdotool key KP_Subtract
shot_until "$WORK/back2.png" check same "$WORK/zoom2.png" $ZOOM_TEXT || fail "keypad \"-\" did not go back to zoom 2"
xdotool key minus
shot_until "$WORK/back1.png" check same "$WORK/zoom1.png" $ZOOM_TEXT || fail "\"-\" did not go back to zoom 1"
ok "\"+\" and \"-\" from both keyboard rows and the keypad change the zoom"

# A key typed a moment after "+" (as while "+" repeats) is not dropped with the keys that
# piled up before the zoom changed: Escape 2 ms after it ends the program, every time.
for try in 1 2 3; do
    xdotool key --delay 2 plus plus Escape
    wait_exit "$PID" 30
    [ "$RC" = 0 ] || fail "Escape just after \"+\" ended with $RC"
    start_viewer noise.pcx
    xdotool windowfocus --sync "$WIN"
done
ok "Escape typed 2 ms after \"+\" ends the program"

point_at 200 120
xdotool mousedown 1
# Nothing on screen tells that the press was read: a faulty viewer gets a second to end, and
# one slow to read the press still passes, never the other way round.
sleep 1
shot "$WORK/held.png"
running "$PID" || fail "the program ended while the button was still down"
check shows noise.pcx 300,40 20,150 "$WORK/held.png" >/dev/null || fail "the last frame left the window while the button was down"
ok "a pressed button keeps the last frame up"
xdotool mouseup 1
wait_exit "$PID" 30
[ "$RC" = 0 ] || fail "the click ended with $RC"
ok "releasing the button ends with exit code 0"

start_viewer noise.pcx
shot_until "$WORK/again.png" check shows noise.pcx 300,40 20,150 || fail "no picture the second time"
check close "$WIN" || fail "could not ask the window to close"
wait_exit "$PID" 30
[ "$RC" = 0 ] || fail "closing the window ended with $RC"
ok "closing the window ends with exit code 0, as Escape"

# "q" types at the prompt (here the picture's name) and, in the window, quits as Escape.
cp "$WORK/noise.pcx" "$WORK/q.pcx"
PROMPT="Entrez le nom d'une image au format PCX v5.0 en 320x200 pixels et 256 couleurs :"
rm -f "$WORK/rc"
pane_script "$WORK/run.sh" <<RUN
'$PCXLENS'
RUN
start_terminal 100 30 "$WORK/run.sh"
wait_for 60 row_is 0 "$PROMPT" || fail "no prompt: $(screen_text)"
send_keys q Enter
wait_window
shot_until "$WORK/q.png" check shows noise.pcx 300,40 20,150 || fail "\"q\" at the prompt did not open q.pcx"
xdotool windowfocus --sync "$WIN"
xdotool key q
wait_for 30 file_has "$WORK/rc" || fail "\"q\" in the window did not end the viewer"
[ "$(cat "$WORK/rc")" = 0 ] || fail "\"q\" ended with $(cat "$WORK/rc")"
stty_cooked "$WORK/stty" || fail "the terminal was left raw"
ok "\"q\" types at the prompt, and quits the window with exit code 0"
