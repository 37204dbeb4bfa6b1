#!/usr/bin/env bash
# Reports on the real terminal: a missing picture's report in its colours, clipped in a small
# terminal and in 24-bit colour where the terminal says so; a run-time error written through
# the text screen; the terminal left cooked, the shell going on at the PC's cursor.
. "$(dirname "$0")/e2e.bash"

start_display
cd "$WORK"
printf 'PCX' >short.pcx   # shorter than a PCX header
attr() { "$PY" "$E2E_DIR/screen.py" attr "$WORK/screen.ansi" "$@"; }

# Runs pcxlens with the arguments in a terminal of $1x$2 (COLORTERM $3), then the shell
# writes END where it goes on.
run_in_terminal() {
    local cols=$1 rows=$2 colorterm=$3; shift 3
    rm -f "$WORK/rc" "$WORK/stty"
    pane_script "$WORK/run.sh" "printf END" <<RUN
COLORTERM='$colorterm' '$PCXLENS' $*
RUN
    restart_terminal "$cols" "$rows" "$WORK/run.sh"
    wait_for 60 file_has "$WORK/rc" || fail "pcxlens $* did not end: $(screen_text)"
    wait_for 30 row_is "$END_ROW" END || fail "the shell did not go on at row $END_ROW: $(screen_text)"
    screen_ansi >"$WORK/screen.ansi"
    stty_cooked "$WORK/stty" || fail "terminal left raw: $(cat "$WORK/stty")"
}

END_ROW=4
run_in_terminal 100 30 "" missing
[ "$(cat "$WORK/rc")" = 2 ] || fail "a missing file ended with $(cat "$WORK/rc"), not 2"
[ "$(screen_row 0)" = "Erreur lors de la lecture des dimensions d'une image PCX :" ] || fail "row 1: $(screen_row 0)"
[ "$(screen_row 1)" = "└> Fichier introuvable." ] || fail "row 2: $(screen_row 1)"
[ "$(screen_row 2)" = "(fichier:'missing.pcx')" ] || fail "row 3: $(screen_row 2)"
[ -z "$(screen_row 3)" ] || fail "row 4 is not empty: $(screen_row 3)"
attr 0 0 58 0C || fail "row 1 is not light red"
attr 1 0 3 0F || fail "the corner is not white"
attr 1 3 23 07 || fail "the message is not light grey"
attr 2 0 23 0D || fail "row 3 is not light magenta"
ok "a missing file: the report in its colours, exit code 2, terminal cooked, shell below"

run_in_terminal 40 12 truecolor missing
[ "$(screen_row 0)" = "Erreur lors de la lecture des dimensions" ] || fail "clipped row 1: $(screen_row 0)"
[ "$(screen_row 1)" = "└> Fichier introuvable." ] || fail "clipped row 2: $(screen_row 1)"
[ "$(screen_row 2)" = "(fichier:'missing.pcx')" ] || fail "clipped row 3: $(screen_row 2)"
attr 0 0 40 0C rgb || fail "row 1 is not light red in 24-bit colour"
attr 2 0 23 0D rgb || fail "row 3 is not light magenta in 24-bit colour"
ok "a 40x12 terminal shows the report clipped; COLORTERM=truecolor gives 24-bit colour"

END_ROW=1
run_in_terminal 100 30 "" short.pcx
[ "$(cat "$WORK/rc")" = 100 ] || fail "a file shorter than its header ended with $(cat "$WORK/rc"), not 100"
screen_row 0 | grep -qE '^Runtime error 100 at [0-9A-F]{4}:[0-9A-F]{4}\.$' || fail "row 1: $(screen_row 0)"
ok "a run-time error goes through the text screen and stays there"
