#!/usr/bin/env bash
# The prompt on the real terminal: its row and field colours, a name typed with corrections
# (Backspace, Left, Insert, End), the picture it names in the window; Escape at the prompt
# leaves the prompt and what was typed on screen, the shell going on below.
. "$(dirname "$0")/e2e.bash"

PROMPT="Entrez le nom d'une image au format PCX v5.0 en 320x200 pixels et 256 couleurs :"
start_display
make_picture "$WORK/noise.pcx"
cd "$WORK"
attr() { "$PY" "$E2E_DIR/screen.py" attr "$WORK/screen.ansi" "$@"; }
cursor_is() { [ "$(cursor_at)" = "$1" ]; }

pane_script "$WORK/run.sh" "printf END" <<RUN
env -u COLORTERM '$PCXLENS'
RUN

start_terminal 100 30 "$WORK/run.sh"
wait_for 60 row_is 0 "$PROMPT" || fail "no prompt: $(screen_text)"
wait_for 30 cursor_is 0,1 || fail "the cursor is at $(cursor_at), not at the field's start"
screen_ansi >"$WORK/screen.ansi"
attr 0 0 80 0F || fail "the prompt is not white"
attr 1 0 13 1E || fail "the empty field is not yellow on blue"
attr 1 13 30 07 || fail "the field is longer than 13 cells"
stty -F "$(pane_tty)" -a | grep -qw -- -icanon || fail "the terminal is not raw while the prompt waits"
ok "the prompt, a 13-cell yellow-on-blue field, the cursor at its start, the terminal raw"

# A terminal made smaller while the prompt waits is drawn again, clipped; larger, whole.
tmux -L "$TMUX_NAME" resize-window -t main -x 50 -y 20
wait_for 30 row_is 0 "${PROMPT:0:50}" || fail "at 50 columns: $(screen_row 0)"
tmux -L "$TMUX_NAME" resize-window -t main -x 100 -y 30
wait_for 30 row_is 0 "$PROMPT" || fail "back at 100 columns: $(screen_row 0)"
wait_for 30 cursor_is 0,1 || fail "after the resizes the cursor is at $(cursor_at)"
ok "resized while waiting: clipped at 50 columns, whole again at 100"

# "nse", two to the left, Insert, "oi": "noise"; then End, "x", Backspace.
send_keys n s e Left Left IC o i
wait_for 30 row_is 1 "noise" || fail "after inserting: $(screen_row 1)"
wait_for 30 cursor_is 3,1 || fail "after inserting the cursor is at $(cursor_at)"
send_keys End x
wait_for 30 row_is 1 "noisex" || fail "after End and x: $(screen_row 1)"
send_keys BSpace
wait_for 30 row_is 1 "noise" || fail "after Backspace: $(screen_row 1)"
wait_for 30 cursor_is 5,1 || fail "after Backspace the cursor is at $(cursor_at)"
screen_ansi >"$WORK/screen.ansi"
attr 1 0 5 3F || fail "the typed text is not white on cyan"
attr 1 5 13 1E || fail "the rest of the field is not yellow on blue"
ok "typed and corrected: \"noise\" white on cyan, the rest yellow on blue"

send_keys Enter
wait_window
check() { "$PY" "$E2E_DIR/shot.py" "$@"; }
shot_until "$WORK/typed.png" check shows noise.pcx 300,40 20,150 310,185 170,20 ||
    fail "the window does not show the picture that was typed"
ok "the window shows the picture named at the prompt"
xdotool windowfocus --sync "$WIN"
xdotool key Escape
wait_for 30 file_has "$WORK/rc" || fail "Escape in the window did not end the program"
[ "$(cat "$WORK/rc")" = 0 ] || fail "the viewer ended with $(cat "$WORK/rc")"
wait_for 30 row_is 0 END || fail "the text screen was not cleared at the end: $(screen_text)"
stty_cooked "$WORK/stty" || fail "terminal left raw"
ok "Escape in the window ends with 0 on a cleared text screen, terminal cooked"

# Escape at the prompt: the prompt and the typed letters stay, the shell goes on below.
rm -f "$WORK/rc"
tmux -L "$TMUX_NAME" kill-server
start_terminal 100 30 "$WORK/run.sh"
wait_for 60 row_is 0 "$PROMPT" || fail "no prompt the second time"
send_keys a b c
wait_for 30 row_is 1 abc || fail "typing: $(screen_row 1)"
send_keys Escape
wait_for 30 file_has "$WORK/rc" || fail "Escape at the prompt did not end the program"
[ "$(cat "$WORK/rc")" = 0 ] || fail "Escape at the prompt ended with $(cat "$WORK/rc")"
# The editor leaves the cursor on the row after its field, and the prompt's end one more down.
wait_for 30 row_is 3 END || fail "the shell did not go on at row 4: $(screen_text)"
[ -z "$(screen_row 2)" ] || fail "row 3 is not empty: $(screen_row 2)"
[ "$(screen_row 0)" = "$PROMPT" ] || fail "the prompt did not stay"
[ "$(screen_row 1)" = abc ] || fail "the typed letters did not stay: $(screen_row 1)"
stty_cooked "$WORK/stty" || fail "terminal left raw"
ok "Escape at the prompt ends with 0, the prompt left on screen"
