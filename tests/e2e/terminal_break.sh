#!/usr/bin/env bash
# Ways out by signal on the real terminal: Ctrl+C at the prompt and in the viewer acts as
# Ctrl+Break (exit code 255, no message, the screen as it was); SIGINT, SIGTERM and SIGHUP
# sent to the process end it with 255, 143 and 129. Each leaves the terminal cooked.
. "$(dirname "$0")/e2e.bash"

PROMPT="Entrez le nom d'une image au format PCX v5.0 en 320x200 pixels et 256 couleurs :"
start_display
make_picture "$WORK/noise.pcx"
cd "$WORK"

# Runs pcxlens with the arguments in a terminal; the pid of the program goes to $WORK/pid.
run_in_terminal() {
    rm -f "$WORK/rc" "$WORK/pid" "$WORK/stty"
    pane_script "$WORK/run.sh" <<RUN
bash -c 'echo \$\$ >"$WORK/pid"; exec "$PCXLENS" $*'
RUN
    restart_terminal 100 30 "$WORK/run.sh"
    wait_for 30 file_has "$WORK/pid" || fail "pcxlens did not start"
}
# The program ended with code $1, its terminal cooked again.
ended_with() {
    wait_for 30 file_has "$WORK/rc" || fail "pcxlens did not end ($2)"
    [ "$(cat "$WORK/rc")" = "$1" ] || fail "$2 ended with $(cat "$WORK/rc"), not $1"
    stty_cooked "$WORK/stty" || fail "$2 left the terminal raw"
}
raw_while_running() { stty -F "$(pane_tty)" -a | grep -qw -- -icanon; }
# The first frame in the window: the viewer has gone on to wait for events, and the key or
# signal must wake it.
check() { "$PY" "$E2E_DIR/shot.py" "$@"; }
wait_frame() { shot_until "$WORK/frame.png" check shows noise.pcx 300,40 20,150 || fail "no picture in the window"; }

run_in_terminal
wait_for 60 row_is 0 "$PROMPT" || fail "no prompt"
raw_while_running || fail "the terminal is not raw at the prompt"
send_keys C-c
ended_with 255 "Ctrl+C at the prompt"
[ "$(screen_row 0)" = "$PROMPT" ] || fail "Ctrl+C changed the screen: $(screen_text)"
[ -z "$(screen_text | sed -n '2,$p' | tr -d ' \n')" ] || fail "Ctrl+C wrote something: $(screen_text)"
ok "Ctrl+C at the prompt: exit code 255, no message, the prompt left as it was"

run_in_terminal noise.pcx
wait_window
raw_while_running || fail "the terminal is not raw while the viewer runs"
wait_frame
send_keys C-c
ended_with 255 "Ctrl+C in the terminal while the window is shown"
ok "Ctrl+C typed in the terminal ends the viewer with 255"

for sig in INT:255 TERM:143 HUP:129; do
    run_in_terminal noise.pcx
    wait_window
    wait_frame
    kill -"${sig%:*}" "$(cat "$WORK/pid")"
    ended_with "${sig#*:}" "SIG${sig%:*}"
    ok "SIG${sig%:*} ends the viewer with ${sig#*:}, the terminal cooked"
done
