#!/usr/bin/env bash
# What the command line writes where the user reads it: the names given beyond the first are
# quoted for the shell on standard error, so that each can be pasted back as one word; --help
# and --version that cannot be written (a full disk) end with 1, not with 0.
. "$(dirname "$0")/e2e.bash"

start_display
make_picture "$WORK/noise.pcx"
cd "$WORK"
check() { "$PY" "$E2E_DIR/shot.py" "$@"; }

# The picture shown; the ignored names, each as the shell would take it back.
RC=0
"$PCXLENS" noise.pcx 'two words.pcx' "it's" $'line\nend' '$HOME' plain.pcx <>"$QUIET" >"$WORK/out.txt" 2>"$WORK/err.txt" &
PID=$!
STARTED+=($PID)
wait_window
shot_until "$WORK/shown.png" check shows noise.pcx 300,40 20,150 || fail "the first picture is not shown"
xdotool windowfocus --sync "$WIN" key Escape
wait_exit "$PID" 60
[ "$RC" = 0 ] || fail "ended with $RC: $(cat "$WORK/err.txt")"
want="pcxlens: one picture at a time; ignored: 'two words.pcx' 'it'\\''s' \$'line\\x0Aend' '\$HOME' plain.pcx"
[ "$(cat "$WORK/err.txt")" = "$want" ] || fail "standard error says '$(cat "$WORK/err.txt")', not '$want'"
# The line read back by the shell gives the same names again.
words=$(sed -n 's/^pcxlens: one picture at a time; ignored: //p' "$WORK/err.txt")
eval "set -- $words"
[ "$#" = 5 ] && [ "$1" = 'two words.pcx' ] && [ "$2" = "it's" ] && [ "$3" = $'line\nend' ] && [ "$4" = '$HOME' ] &&
    [ "$5" = plain.pcx ] || fail "the shell reads the ignored names back as $# words: $*"
ok "the ignored names quoted on standard error, each read back by the shell as it was given"

for arg in --help -h --version; do
    RC=0
    "$PCXLENS" $arg >/dev/full 2>"$WORK/err.txt" || RC=$?
    [ "$RC" = 1 ] || fail "pcxlens $arg >/dev/full ended with $RC, not 1"
done
ok "--help, -h and --version into a full disk end with 1"
