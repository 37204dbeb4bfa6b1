#!/usr/bin/env bash
# The X server ending under an open window: the viewer ends with exit code 69 and one line
# naming the display, the terminal cooked and on the shell's screen, and no text of Xlib's.
. "$(dirname "$0")/e2e.bash"

make_picture "$WORK/noise.pcx"
cd "$WORK"
# A server of this test's own, to be ended by it.
start_display
PROMPT="Entrez le nom d'une image au format PCX v5.0 en 320x200 pixels et 256 couleurs :"

rm -f "$WORK/rc" "$WORK/stty"
pane_script "$WORK/run.sh" <<RUN
printf 'earlier\n'
'$PCXLENS'
RUN
start_terminal 100 30 "$WORK/run.sh"
wait_for 60 row_is 0 "$PROMPT" || fail "no prompt: $(screen_text)"
send_keys noise Enter
wait_window
kill "$XVFB_PID"
wait_for 60 file_has "$WORK/rc" || fail "the viewer did not end when the display went away: $(screen_text)"
[ "$(cat "$WORK/rc")" = 69 ] || fail "the display going away ended with $(cat "$WORK/rc"), not 69: $(screen_text)"
stty_cooked "$WORK/stty" || fail "the terminal was left raw"
! alternate_on || fail "left on the alternate screen"
[ "$(screen_row 0)" = earlier ] || fail "the earlier output is gone: $(screen_text)"
screen_text | grep -qxF "pcxlens: the display $DISPLAY went away" || fail "no line naming the display: $(screen_text)"
! screen_text | grep -qi 'X connection\|X Error\|XIO' || fail "Xlib's own text: $(screen_text)"
ok "the X server gone: one line naming $DISPLAY, exit code 69, the terminal cooked, the earlier output kept"
