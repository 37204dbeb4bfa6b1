#!/usr/bin/env bash
# The command line as a Linux user gives it: --help and --version answer and leave the
# terminal alone, an unknown option gets one usage line, "--" ends the options, long paths open their own file, a second picture is named as ignored, and
# a picture refused for its layout gets the converter's command, which makes one that opens;
# names in those lines reach the terminal as printable text only.
. "$(dirname "$0")/e2e.bash"

cd "$WORK"
VERSION=$(sed -n 's/^project(pcxlens VERSION \([0-9.]*\).*/\1/p' "$PCX_SOURCE_DIR/CMakeLists.txt")
[ -n "$VERSION" ] || fail "no version in CMakeLists.txt"

# In a terminal: the answer below what the shell wrote before, nothing cleared, exit 0.
for arg in --help -h --version; do
    cat >"$WORK/run.sh" <<RUN
echo EARLIER-OUTPUT
'$PCXLENS' $arg
echo "rc=\$?" >'$WORK/rc.new'
stty -a >'$WORK/stty'
mv '$WORK/rc.new' '$WORK/rc'
RUN
    rm -f "$WORK/rc"
    restart_terminal 100 40 "$WORK/run.sh"
    wait_for 60 file_has "$WORK/rc" || fail "pcxlens $arg did not end: $(screen_text)"
    [ "$(cat "$WORK/rc")" = rc=0 ] || fail "pcxlens $arg: $(cat "$WORK/rc")"
    [ "$(screen_row 0)" = EARLIER-OUTPUT ] || fail "pcxlens $arg cleared the terminal: $(screen_text)"
    case $arg in
        --version) want="pcxlens $VERSION" ;;
        *) want="usage: pcxlens [--fullscreen] [--] [PICTURE]" ;;
    esac
    [ "$(screen_row 1)" = "$want" ] || fail "pcxlens $arg wrote '$(screen_row 1)', not '$want'"
    stty_cooked "$WORK/stty" || fail "pcxlens $arg left the terminal raw"
done
"$PCXLENS" --help >"$WORK/help" 2>"$WORK/err" || fail "--help into a file ended non-zero"
grep -q -- '--fullscreen' "$WORK/help" && grep -q 'F11' "$WORK/help" || fail "the help misses its options: $(cat "$WORK/help")"
[ ! -s "$WORK/err" ] || fail "--help wrote to standard error: $(cat "$WORK/err")"
ok "--help, -h and --version: their text on standard output, exit 0, the terminal as it was"

# An unknown option: one line on standard error, exit 2, before anything is opened.
for arg in -v --bogus -hv --fullscreen=1; do
    RC=0
    "$PCXLENS" "$arg" picture </dev/null >"$WORK/out.txt" 2>"$WORK/err.txt" || RC=$?
    [ "$RC" = 2 ] || fail "$arg: ended with $RC, not 2: $(cat "$WORK/err.txt")"
    want="pcxlens: unknown option $arg; usage: pcxlens [--fullscreen] [--] [PICTURE] (pcxlens --help tells more)"
    [ "$(cat "$WORK/err.txt")" = "$want" ] || fail "$arg: standard error says '$(cat "$WORK/err.txt")'"
    [ ! -s "$WORK/out.txt" ] || fail "$arg: standard output has $(cat "$WORK/out.txt")"
done
ok "an unknown option: one usage line on standard error, exit 2"

start_display
make_picture "$WORK/noise.pcx"
check() { "$PY" "$E2E_DIR/shot.py" "$@"; }

# Runs the viewer with the arguments, checks that the window shows the picture $1, ends
# with Escape.
open_and_quit() {
    local picture=$1; shift
    "$PCXLENS" "$@" <>"$QUIET" >"$WORK/out.txt" 2>"$WORK/err.txt" &
    PID=$!
    STARTED+=($PID)
    wait_window
    shot_until "$WORK/shown.png" check shows "$picture" 300,40 20,150 || fail "${#1} characters: no picture"
    xdotool windowfocus --sync "$WIN" key Escape
    wait_exit "$PID" 60
    [ "$RC" = 0 ] || fail "${#1} characters: ended with $RC: $(cat "$WORK/err.txt")"
}

# Paths of these lengths, through directories of at most 200 characters.
for length in 80 200 1000; do
    dir=$WORK/L$length
    mkdir -p "$dir"
    while [ $(( ${#dir} + 1 + 9 )) -lt "$length" ]; do
        part=$(( length - ${#dir} - 1 - 9 - 1 ))
        [ "$part" -le 200 ] || part=200
        [ "$part" -ge 1 ] || part=1
        dir=$dir/$(printf '%*s' "$part" '' | tr ' ' d)
        mkdir -p "$dir"
    done
    path=$dir/noise.pcx
    [ "${#path}" = "$length" ] || fail "made a path of ${#path}, not $length"
    cp "$WORK/noise.pcx" "$path"
    open_and_quit "$WORK/noise.pcx" "$path"
done
ok "paths of 80, 200 and 1000 characters open their picture"

open_and_quit "$WORK/noise.pcx" noise.pcx other.pcx
[ "$(cat "$WORK/err.txt")" = "pcxlens: one picture at a time; ignored: other.pcx" ] ||
    fail "a second picture: standard error says '$(cat "$WORK/err.txt")'"
ok "a second picture: named as ignored on standard error, the first one shown"

# After "--" every argument is a name, "-" first or not; ./-x is a name anyway.
cp "$WORK/noise.pcx" "$WORK/-v.pcx"
cp "$WORK/noise.pcx" "$WORK/-x.pcx"
open_and_quit "$WORK/noise.pcx" -- -v.pcx
open_and_quit "$WORK/noise.pcx" -- -x
open_and_quit "$WORK/noise.pcx" ./-x
ok "names that begin with \"-\": after -- and as ./-x, they open"

# A refusal for the layout: the report, then the converter's command, which works.
convert -size 640x480 xc:'rgb(200,40,40)' "$WORK/big photo.pcx"
convert -size 320x200 xc:'rgb(200,40,40)' -compress none "$WORK/flat.pcx"
for name in "big photo" flat; do
    RC=0
    PATH="$PCX_SOURCE_DIR/tools:$PATH" "$PCXLENS" "$name" </dev/null >"$WORK/out.txt" 2>"$WORK/err.txt" || RC=$?
    [ "$RC" = 1 ] || fail "$name: ended with $RC, not 1"
    hint=$(tail -n 1 "$WORK/err.txt")
    want="pcxlens: '$name.pcx' is not a 320x200 PCX of 256 colours; pcxlens-convert '$name.pcx' '$name-320.pcx' makes one"
    [ "$name" = flat ] && want="pcxlens: flat.pcx is not a 320x200 PCX of 256 colours; pcxlens-convert flat.pcx flat-320.pcx makes one"
    [ "$hint" = "$want" ] || fail "$name: the last line is '$hint', not '$want'"
done
# Where no folder of PATH has the converter (a build not installed), the command names the
# build's own, and runs as it is given.
no_converter=$(tr ':' '\n' <<<"$PATH" | while read -r d; do [ -x "$d/pcxlens-convert" ] || printf '%s:' "$d"; done)
no_converter=${no_converter%:}
hint=$(PATH=$no_converter "$PCXLENS" "big photo" </dev/null 2>&1 >/dev/null | tail -n 1) || true
command=$(sed -n 's/.*; \(.*pcxlens-convert .*\) makes one$/\1/p' <<<"$hint")
PATH=$no_converter eval "$command" >/dev/null || fail "the suggested '$command' failed"
open_and_quit "$WORK/big photo-320.pcx" "big photo-320"
ok "a picture refused for its layout: the converter's command on standard error, and it makes one that opens"

# Names that are no printable text: the hint shows none of their bytes raw, and its first
# word, pasted into bash, names that very file.
printable() {
    "$PY" -c '
import sys
try:
    text = open(sys.argv[1], "rb").read().decode("utf-8")
except UnicodeDecodeError:
    sys.exit(1)
bad = [c for c in text.rstrip("\n") if ord(c) < 32 or 0x7F <= ord(c) <= 0x9F
       or 0x202A <= ord(c) <= 0x202E or 0x2066 <= ord(c) <= 0x2069]
sys.exit(1 if bad else 0)' "$1"
}
for name in $'caf\xe9' $'lone\x9bbyte' $'c1\xc2\x9b2J' $'photo\xe2\x80\xaegnp' $'iso\xe2\x81\xa6late' $'tab\tname' "l'été 写真"; do
    cp "$WORK/big photo.pcx" "$WORK/$name.pcx"
    RC=0
    "$PCXLENS" "$name" </dev/null >/dev/null 2>"$WORK/err.txt" || RC=$?
    [ "$RC" = 1 ] || fail "$(printf %q "$name"): ended with $RC, not 1"
    tail -n 1 "$WORK/err.txt" >"$WORK/hint"
    printable "$WORK/hint" || fail "$(printf %q "$name"): the hint is not printable text: $(od -c "$WORK/hint" | head -n 5)"
    word=$(sed -n 's/^pcxlens: \(.*\) is not a 320x200 PCX of 256 colours;.*/\1/p' "$WORK/hint")
    [ -n "$word" ] || fail "$(printf %q "$name"): no name in the hint $(cat -v "$WORK/hint")"
    eval "cmp -s -- $word \"\$WORK/big photo.pcx\"" || fail "$(printf %q "$name"): bash does not read $word as the file"
    rm -f "$WORK/$name.pcx"
done
readable=$(sed -n 's/^pcxlens: \(.*\) is not a.*/\1/p' "$WORK/hint")
[ "$readable" = "'l'\\''été 写真.pcx'" ] || fail "a printable name is written as $readable"
ok "names with controls, invalid UTF-8 or bidirectional controls: escaped in the hint, and bash reads the file back"

# Other ends say nothing of the converter.
printf 'PCX' >"$WORK/short.pcx"
for args in missing short noise.pcx; do
    if [ "$args" = noise.pcx ]; then
        open_and_quit "$WORK/noise.pcx" noise.pcx
    else
        "$PCXLENS" "$args" </dev/null >"$WORK/out.txt" 2>"$WORK/err.txt" && fail "$args: ended with 0"
    fi
    ! grep -q pcxlens-convert "$WORK/err.txt" || fail "$args: $(cat "$WORK/err.txt")"
done
ok "a missing file, a run-time error and a normal end: no word of the converter"
