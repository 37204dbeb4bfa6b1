#!/usr/bin/env bash
# Standard files closed at start: a closed input ends at once (Escape at the prompt), a closed
# output or error is written to as a closed file, never into a file the viewer opened itself.
. "$(dirname "$0")/e2e.bash"

start_display
make_picture "$WORK/noise.pcx"
cd "$WORK"
printf 'PCX' >short.pcx
PROMPT="Entrez le nom d'une image au format PCX v5.0 en 320x200 pixels et 256 couleurs :"

# Runs the viewer with the redirections in $1 and the arguments after it; RC its exit code.
run() {
    local redirect=$1; shift
    eval "\"\$PCXLENS\" \"\$@\" $redirect &"
    local pid=$!
    STARTED+=($pid)
    wait_exit $pid 60
}

run '<&- >out 2>err'
[ "$RC" = 0 ] || fail "input closed: exit code $RC"
[ "$(cat err)" = "$PROMPT" ] || fail "input closed: $(cat err)"
ok "input closed: the prompt, its end read as Escape, exit code 0"

run '<&- >&- 2>err' short.pcx
[ "$RC" = 100 ] || fail "output closed: exit code $RC"
[ "$(cat short.pcx)" = PCX ] || fail "output closed: the picture file changed"
[ ! -s err ] || fail "output closed: standard error has $(cat err)"
run '</dev/null >&- 2>err' missing
[ "$RC" = 2 ] || fail "output closed: a missing file ended with $RC"
grep -q 'Fichier introuvable' err || fail "output closed: no report on standard error: $(cat err)"
ok "output closed: the run-time error's text goes nowhere, the picture untouched; a report still on standard error"

run '</dev/null >out 2>&-' missing
[ "$RC" = 2 ] || fail "error closed: a missing file ended with $RC"
[ ! -s out ] || fail "error closed: standard output has $(cat out)"
run '</dev/null >out 2>&-' short.pcx
[ "$RC" = 100 ] || fail "error closed: a short file ended with $RC"
grep -qE '^Runtime error 100 at ' out || fail "error closed: standard output has $(cat out)"
ok "error closed: the exit codes as ever, standard output as ever"
