#!/usr/bin/env bash
# The user's terminal is kept: the viewer draws on the alternate screen, and at its end the
# shell's earlier output is still there with the final text screen below it, in its colours,
# whichever way the program ends. A terminal without an alternate screen is drawn as before.
. "$(dirname "$0")/e2e.bash"

PROMPT="Entrez le nom d'une image au format PCX v5.0 en 320x200 pixels et 256 couleurs :"
start_display
make_picture "$WORK/noise.pcx"
cd "$WORK"
attr() { "$PY" "$E2E_DIR/screen.py" attr "$WORK/screen.ansi" "$@"; }

# Earlier output, then pcxlens with the arguments (TERM $1), then END where the shell goes on.
run_in_terminal() {
    local term=$1; shift
    rm -f "$WORK/rc" "$WORK/stty" "$WORK/pid"
    pane_script "$WORK/run.sh" "printf END" <<RUN
printf 'earlier 1\nearlier 2\n'
TERM=$term bash -c 'echo \$\$ >pid; exec "$PCXLENS" $*'
RUN
    restart_terminal 100 30 "$WORK/run.sh"
    wait_for 60 file_has "$WORK/pid" || fail "pcxlens did not start"
}
ended_with() {
    wait_for 60 file_has "$WORK/rc" || fail "$2: pcxlens did not end: $(screen_text)"
    [ "$(cat "$WORK/rc")" = "$1" ] || fail "$2 ended with $(cat "$WORK/rc"), not $1"
    stty_cooked "$WORK/stty" || fail "$2 left the terminal raw"
    alternate_on && fail "$2 left the alternate screen on"
    screen_ansi >"$WORK/screen.ansi"
}
# END, where the shell went on, is in row $1 or below (a shell may say first how a job ended).
end_below() { screen_text | sed -n "$(($1 + 1)),\$p" | grep -q END; }
earlier_kept() {
    [ "$(screen_row 0)" = "earlier 1" ] && [ "$(screen_row 1)" = "earlier 2" ] ||
        fail "$1: the earlier output is gone: $(screen_text)"
}

run_in_terminal screen missing
ended_with 2 "a report"
earlier_kept "a report"
[ "$(screen_row 2)" = "Erreur lors de la lecture des dimensions d'une image PCX :" ] || fail "row 3: $(screen_text)"
[ "$(screen_row 3)" = "└> Fichier introuvable." ] || fail "row 4: $(screen_text)"
[ "$(screen_row 4)" = "(fichier:'missing.pcx')" ] || fail "row 5: $(screen_text)"
wait_for 60 row_is 6 END || fail "the shell does not go on below the report: $(screen_text)"
attr 2 0 58 0C || fail "the report's first row is not light red"
attr 4 0 23 0D || fail "the report's last row is not light magenta"
ok "a report: the earlier output kept, the report below it in its colours, the shell below"

run_in_terminal screen
wait_for 60 row_is 0 "$PROMPT" || fail "no prompt: $(screen_text)"
alternate_on || fail "the prompt is not on the alternate screen"
send_keys n o
wait_for 60 row_is 1 "no" || fail "typing: $(screen_text)"
kill -TERM "$(cat "$WORK/pid")"
ended_with 143 "SIGTERM at the prompt"
earlier_kept "SIGTERM"
[ "$(screen_row 2)" = "$PROMPT" ] || fail "after SIGTERM row 3: $(screen_text)"
[ "$(screen_row 3)" = "no" ] || fail "after SIGTERM row 4: $(screen_text)"
wait_for 60 end_below 4 ||
    fail "after SIGTERM the shell does not go on below the field: $(screen_text)"
attr 3 0 2 3F || fail "the typed text is not white on cyan"
attr 3 2 13 1E || fail "the rest of the field is not yellow on blue"
ok "SIGTERM at the prompt: the earlier output kept, the prompt and the field below it"

run_in_terminal screen noise.pcx
wait_window
kill -HUP "$(cat "$WORK/pid")"
ended_with 129 "SIGHUP in the viewer"
earlier_kept "SIGHUP"
wait_for 60 end_below 2 || fail "after SIGHUP the shell does not go on below: $(screen_text)"
ok "SIGHUP with the window open: the earlier output kept, the shell below it"

run_in_terminal vt100 missing
ended_with 2 "a report without an alternate screen"
[ "$(screen_row 0)" = "Erreur lors de la lecture des dimensions d'une image PCX :" ] ||
    fail "without an alternate screen row 1: $(screen_text)"
ok "a terminal without an alternate screen is cleared and shows the report from its top row, as before"
