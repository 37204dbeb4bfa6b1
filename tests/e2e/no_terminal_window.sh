#!/usr/bin/env bash
# Without a terminal, keys come from standard input while the picture is shown too: "+" zooms,
# an Escape byte ends the picture as the Escape key does, and so does the end of the input,
# whether it comes at once (/dev/null, an empty pipe) or while the picture is up.
. "$(dirname "$0")/e2e.bash"

start_display
make_picture "$WORK/noise.pcx"
cd "$WORK"
check() { "$PY" "$E2E_DIR/shot.py" "$@"; }
ZOOM_TEXT="0 192 88 200"   # where the zoom text stands, far from the lens

for how in '</dev/null' 'an empty pipe' 'an Escape byte, then the end'; do
    RC=0
    case $how in
        '</dev/null') timeout 60 "$PCXLENS" noise.pcx </dev/null >out.txt 2>err.txt || RC=$? ;;
        'an empty pipe') : | timeout 60 "$PCXLENS" noise.pcx >out.txt 2>err.txt || RC=$? ;;
        *) printf '\033' | timeout 60 "$PCXLENS" noise.pcx >out.txt 2>err.txt || RC=$? ;;
    esac
    [ "$RC" = 0 ] || fail "$how: ended with $RC (124: still running after 60 s): $(cat err.txt)"
    [ ! -s err.txt ] && [ ! -s out.txt ] || fail "$how: wrote $(cat out.txt err.txt)"
    ok "standard input $how: the picture ends as with Escape, exit code 0"
done

# The keys through a FIFO whose writer stays open while the picture is shown. Opening it for
# reading waits for the writer.
mkfifo keys
"$PCXLENS" noise.pcx <keys >out.txt 2>err.txt &
PID=$!
STARTED+=($PID)
exec {KEYS}>keys
wait_window
shot_until zoom1.png check shows noise.pcx 300,40 20,150 || fail "no picture"
printf '+' >&"$KEYS"
shot_until zoom2.png check differs zoom1.png $ZOOM_TEXT || fail "\"+\" from standard input did not change the zoom"
running "$PID" || fail "the viewer ended after a \"+\""
printf '\033' >&"$KEYS"
wait_exit "$PID" 60
[ "$RC" = 0 ] || fail "an Escape byte ended with $RC: $(cat err.txt)"
exec {KEYS}>&-
ok "while the picture is shown and the input open: \"+\" zooms, an Escape byte ends it, exit code 0"

"$PCXLENS" noise.pcx <keys >out.txt 2>err.txt &
PID=$!
STARTED+=($PID)
exec {KEYS}>keys
wait_window
shot_until shown.png check shows noise.pcx 300,40 20,150 || fail "no picture the second time"
running "$PID" || fail "the viewer ended while its input was open"
exec {KEYS}>&-
wait_exit "$PID" 60
[ "$RC" = 0 ] || fail "the end of the input ended with $RC: $(cat err.txt)"
ok "the end of the input while the picture is shown ends it as Escape, exit code 0"
