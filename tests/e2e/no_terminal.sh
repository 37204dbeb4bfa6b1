#!/usr/bin/env bash
# Without a terminal (standard output and error are files, as in CI): the text screen goes to
# standard error as UTF-8 lines at the end, standard output gets UTF-8 with LF line ends, keys
# come from standard input with its end read as Escape, and without a display the VESA probe
# refuses to start with the display library's reason.
. "$(dirname "$0")/e2e.bash"

cd "$WORK"
PROMPT="Entrez le nom d'une image au format PCX v5.0 en 320x200 pixels et 256 couleurs :"
run() { RC=0; "$PCXLENS" "$@" >"$WORK/out" 2>"$WORK/err" || RC=$?; }
expect_err() { printf '%s\n' "$@" >"$WORK/want"; diff "$WORK/want" "$WORK/err" || fail "standard error differs"; }

# No display at all: a BIOS without VBE.
RC=0
env -u DISPLAY -u WAYLAND_DISPLAY "$PCXLENS" photo </dev/null >"$WORK/out" 2>"$WORK/err" || RC=$?
[ "$RC" = 1 ] || fail "without a display the exit code is $RC, not 1"
[ "$(sed -n 1p "$WORK/err")" = "Erreur VESA lors de la lecture des information sur le VESA (Video Electronics :" ] ||
    fail "row 1: $(cat "$WORK/err")"
[ "$(sed -n 2p "$WORK/err")" = "└> Erreur VESA inconnue (0h)." ] || fail "row 2: $(cat "$WORK/err")"
sed -n 3p "$WORK/err" | grep -qE '^pcxlens : aucun affichage graphique \(.+\)$' || fail "no reason: $(cat "$WORK/err")"
[ "$(wc -l <"$WORK/err")" = 3 ] || fail "more on standard error: $(cat "$WORK/err")"
[ ! -s "$WORK/out" ] || fail "standard output: $(cat "$WORK/out")"
ok "no display: the VESA report on standard error, the reason after it, exit code 1"

start_display

run </dev/null
[ "$RC" = 0 ] || fail "the end of input at the prompt ended with $RC"
expect_err "$PROMPT"
ok "empty input: the prompt, Escape from the end of input, exit code 0"

run < <(printf '\xc3\xa9t\xc3\xa9\n')   # été typed through a pipe, then Enter
[ "$RC" = 2 ] || fail "a missing typed name ended with $RC"
expect_err "Erreur lors de la lecture des dimensions d'une image PCX :" "└> Fichier introuvable." \
    "(fichier:'été.pcx')"
ok "a name typed through a pipe, in UTF-8: the report of the missing file, exit code 2"

run 'Noël' </dev/null
[ "$RC" = 2 ] || fail "a missing argument name ended with $RC"
[ "$(sed -n 3p "$WORK/err")" = "(fichier:'Noël.pcx')" ] || fail "row 3: $(cat "$WORK/err")"
ok "an argument in UTF-8 reaches the report in its own characters"

printf 'PCX' >short.pcx
run short.pcx </dev/null
[ "$RC" = 100 ] || fail "a file shorter than its header ended with $RC"
grep -qE '^Runtime error 100 at [0-9A-F]{4}:[0-9A-F]{4}\.$' "$WORK/out" || fail "standard output: $(cat -A "$WORK/out")"
! grep -q $'\r' "$WORK/out" || fail "CR left in standard output"
[ ! -s "$WORK/err" ] || fail "standard error: $(cat "$WORK/err")"
ok "a run-time error goes to standard output as a line ended by LF"

RC=0
"$PCXLENS" short.pcx </dev/null 2>"$WORK/err" | cat >"$WORK/out" || true
grep -qE '^Runtime error 100 at [0-9A-F]{4}:[0-9A-F]{4}\.$' "$WORK/out" || fail "through a pipe: $(cat -A "$WORK/out")"
ok "the same through a pipe"

RC=0
"$PCXLENS" short.pcx </dev/null >/dev/full 2>"$WORK/err" || RC=$?
[ "$RC" = 100 ] || fail "with standard output full the run-time error ended with $RC"
ok "a failing standard output does not stop the run-time error's end"
