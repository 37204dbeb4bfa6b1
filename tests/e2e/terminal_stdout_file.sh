#!/usr/bin/env bash
# Standard output into a file (pcxlens > out.txt): the text screen is still drawn, on the
# terminal of standard error, in the PC's exact colours where COLORTERM says 24bit; Ctrl+S
# at the prompt is a key like any other, not the terminal's stop of its output; the file
# gets nothing, and the terminal's flow control is back at the end.
. "$(dirname "$0")/e2e.bash"

PROMPT="Entrez le nom d'une image au format PCX v5.0 en 320x200 pixels et 256 couleurs :"
start_display
make_picture "$WORK/noise.pcx"
cd "$WORK"
attr() { "$PY" "$E2E_DIR/screen.py" attr "$WORK/screen.ansi" "$@"; }
cursor_is() { [ "$(cursor_at)" = "$1" ]; }
end_shown() { screen_text | grep -q END; }

pane_script "$WORK/run.sh" "printf END" <<RUN
stty ixon
COLORTERM=24bit '$PCXLENS' >'$WORK/out.txt'
RUN
start_terminal 100 30 "$WORK/run.sh"
wait_for 60 row_is 0 "$PROMPT" || fail "no prompt on the terminal of standard error: $(screen_text)"
wait_for 30 cursor_is 0,1 || fail "the cursor is at $(cursor_at), not at the field's start"
[ -f "$WORK/out.txt" ] || fail "standard output is not the file"
ok "standard output into a file: the prompt on the terminal of standard error"

screen_ansi >"$WORK/screen.ansi"
attr 0 0 80 0F rgb || fail "COLORTERM=24bit: the prompt is not the VGA's white in 24-bit colour"
attr 1 0 13 1E rgb || fail "COLORTERM=24bit: the field is not the VGA's yellow on blue in 24-bit colour"
ok "COLORTERM=24bit: the prompt and its field in the VGA's own colours"

stty -F "$(pane_tty)" -a >"$WORK/stty.raw"
flags_on "$WORK/stty.raw" -ixon -icanon || fail "raw mode keeps flow control: $(cat "$WORK/stty.raw")"
# Ctrl+S types its control code, shown as the PC shows it; the screen goes on being drawn.
send_keys C-s
wait_for 30 row_is 1 "‼" || fail "after Ctrl+S the field shows '$(screen_row 1)', not the control code"
send_keys BSpace n o i s e x Left DC
wait_for 30 row_is 1 noise || fail "after Ctrl+S the text screen froze: the field shows '$(screen_row 1)'"
wait_for 30 cursor_is 5,1 || fail "after Delete the cursor is at $(cursor_at)"
ok "Ctrl+S at the prompt: its code typed and taken back, the screen still drawn"

send_keys Enter
wait_window
check() { "$PY" "$E2E_DIR/shot.py" "$@"; }
shot_until "$WORK/typed.png" check shows noise.pcx 300,40 20,150 310,185 170,20 ||
    fail "the window does not show the picture that was typed"
xdotool windowfocus --sync "$WIN"
xdotool key Escape
wait_for 30 file_has "$WORK/rc" || fail "Escape in the window did not end the program"
[ "$(cat "$WORK/rc")" = 0 ] || fail "the viewer ended with $(cat "$WORK/rc")"
wait_for 30 end_shown || fail "the shell did not go on: $(screen_text)"
[ ! -s "$WORK/out.txt" ] || fail "standard output got: $(cat "$WORK/out.txt")"
stty_cooked "$WORK/stty" || fail "terminal left raw"
flags_on "$WORK/stty" ixon || fail "flow control was not given back: $(cat "$WORK/stty")"
ok "the picture typed opens; at the end the file is empty, the terminal cooked with its flow control"
