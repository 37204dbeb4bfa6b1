#!/usr/bin/env bash
# Keys through a pipe: a name typed without a line end, then the end of the input. The end
# reads as Escape, so the name is not taken: nothing is opened, exit code 0, and the prompt
# and the typed name stay on the text screen, which goes to standard error.
. "$(dirname "$0")/e2e.bash"

PROMPT="Entrez le nom d'une image au format PCX v5.0 en 320x200 pixels et 256 couleurs :"
start_display
make_picture "$WORK/noise.pcx"
cd "$WORK"

# Typed bytes, then the text screen's rows the program leaves.
for typed in 'nowhere' 'noise' 'noise.pcx' $'\xc3\xa9t\xc3\xa9'; do
    RC=0
    printf '%s' "$typed" | timeout 60 "$PCXLENS" >"$WORK/out" 2>"$WORK/err" || RC=$?
    [ "$RC" = 0 ] || fail "'$typed' without a line end ended with $RC: $(cat "$WORK/err")"
    printf '%s\n' "$PROMPT" "$typed" >"$WORK/want"
    diff "$WORK/want" "$WORK/err" || fail "'$typed': standard error differs"
    [ ! -s "$WORK/out" ] || fail "'$typed': standard output: $(cat "$WORK/out")"
    ok "'$typed' then the end of input: Escape, exit code 0, the name left in its field"
done

# With a line end the same name is taken: the picture is opened.
RC=0
printf 'nowhere\n' | timeout 60 "$PCXLENS" >"$WORK/out" 2>"$WORK/err" || RC=$?
[ "$RC" = 2 ] || fail "'nowhere' with a line end ended with $RC"
ok "with a line end the name is taken"
