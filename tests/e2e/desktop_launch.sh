#!/usr/bin/env bash
# The desktop entry's command, installed and run as a terminal emulator runs it: after a
# report it keeps the terminal, with the report, until a key; after a refusal of the
# picture's layout Enter converts it, into a folder of its own, and opens the result under
# the picture's name; K converts it into a file that stays, beside the picture or, where
# that folder is not writable, in the pictures folder; any other key closes; after a normal
# end it ends at once. The file name reaches the viewer whole, whatever it holds.
. "$(dirname "$0")/e2e.bash"
: "${PCX_BUILD_DIR:?the build tree}"

DESTDIR="$WORK/root" cmake --install "$PCX_BUILD_DIR" --prefix /usr >"$WORK/install.log" 2>&1 ||
    fail "cmake --install: $(tail -n 5 "$WORK/install.log")"
exec_line=$(sed -n 's/^Exec=//p' "$WORK/root/usr/share/applications/pcxlens.desktop")
command=${exec_line% %f}
[ "$command %f" = "$exec_line" ] || fail "the entry's command does not end in %f: $exec_line"
launcher="$WORK/root$command"
[ -x "$launcher" ] || fail "$command is not installed"

start_display
mkdir "$WORK/pictures"
# A PCX of the wrong size, under a name that word splitting or a shell would change.
odd="$WORK/pictures/it's a \$(touch pwned) pic.pcx"
"$PY" -c 'import sys; from PIL import Image; Image.new("P", (64, 64)).save(sys.argv[1])' "$odd"
cp "$PCX_SOURCE_DIR/samples/demo.pcx" "$WORK/pictures/demo.pcx"

# Runs the command on picture $1 in a terminal; the pane's shell writes its exit code to rc.
# With RO set, that folder is read-only for the command, in a mount namespace of its own.
launch() {
    local wrap=() dir=$WORK/pictures
    case $1 in /*) dir=$(dirname -- "$1") ;; esac
    rm -f "$WORK/rc"
    printf '%s\n' "cd '$dir'" \
        "\"\$1\" \"\$2\"" \
        "echo \$? >'$WORK/rc.new'; mv '$WORK/rc.new' '$WORK/rc'" >"$WORK/run.sh"
    if [ -n "${RO:-}" ]; then
        # shellcheck disable=SC2016
        wrap=(unshare -rm sh -c 'mount --bind "$0" "$0" && mount -o remount,bind,ro "$0" && exec "$@"' "$RO")
    fi
    if [ -n "$TMUX_NAME" ]; then tmux -L "$TMUX_NAME" kill-server 2>/dev/null || true; fi
    TMUX_NAME="pcxlens-e2e-$$-$RANDOM"
    tmux -L "$TMUX_NAME" -f /dev/null new-session -d -s main -x 200 -y 30 \
        "${wrap[@]}" bash "$WORK/run.sh" "$launcher" "$1"
    tmux -L "$TMUX_NAME" set-option -t main remain-on-exit on >/dev/null
}
screen_has() { screen_text | grep -qF "$1"; }

pictures_now() { (cd "$WORK/pictures" && ls -A); }
before=$(pictures_now)

# A refusal, then any other key: the command ends with the viewer's code, nothing converted.
launch "$odd"
wait_for 60 screen_has "any other key closes" || fail "no line offers to convert: $(screen_text)"
screen_has "Erreur lors de la v" || fail "the report is not on screen: $(screen_text)"
screen_has "exit code 1. Enter converts the picture and opens it" || fail "the line: $(screen_text)"
[ ! -e "$WORK/rc" ] || fail "the command ended without waiting for a key"
[ ! -e "$WORK/pictures/pwned" ] || fail "the file name ran as a command"
send_keys q
wait_for 60 file_has "$WORK/rc" || fail "q did not end the command: $(screen_text)"
[ "$(cat "$WORK/rc")" = 1 ] || fail "the command ended with $(cat "$WORK/rc"), not the viewer's 1"
[ "$(pictures_now)" = "$before" ] || fail "the pictures' folder changed: $(pictures_now)"
ok "a refusal: the report stays with a line that offers to convert; another key ends it with the viewer's code"

# A refusal, then Enter: the picture converted (in TMPDIR, not beside it) opens in the viewer,
# under the picture's own name.
# The picture is a colour the viewer shows exactly, in a square, so the converted one has
# black bars: its middle and its sides tell it is the converted picture, at 4:3.
"$PY" -c 'import sys; from PIL import Image; Image.new("RGB", (90, 90), (207, 40, 81)).save(sys.argv[1], "PCX")' "$odd"
mkdir "$WORK/tmp"
TMPDIR="$WORK/tmp" launch "$odd"
wait_for 60 screen_has "any other key closes" || fail "no line offers to convert: $(screen_text)"
send_keys Enter
wait_for 60 find_window || fail "no window after Enter; screen: $(screen_text)"
wait_window
check() { "$PY" "$E2E_DIR/shot.py" "$@"; }
converted=$(find "$WORK/tmp" -name '*.pcx')
[ "$(echo "$converted" | wc -l)" = 1 ] && [ -s "$converted" ] || fail "not one converted picture in TMPDIR: $converted"
shot_until "$WORK/converted.png" check shows "$converted" 100,150 10,150 310,150 ||
  fail "the window does not show the converted picture"
title=$(xdotool getwindowname "$WIN")
[ "$title" = "${odd##*/} - pcxlens" ] || fail "the window is named '$title', not after the picture"
"$PY" - "$converted" <<'PY' || fail "the converted picture is not the picture at 4:3 on black"
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB")
# 90x90 fitted into the 320x240 screen is 240x240, squeezed to 240x200: bars of 40 columns.
want = {(160, 100): (207, 40, 81), (30, 100): (0, 0, 0), (290, 100): (0, 0, 0), (50, 100): (207, 40, 81)}
bad = {p: im.getpixel(p) for p, c in want.items() if max(abs(a - b) for a, b in zip(im.getpixel(p), c)) > 3}
sys.exit(f"pixels {bad}" if bad else 0)
PY
xdotool windowfocus --sync "$WIN"
xdotool key Escape
wait_for 60 file_has "$WORK/rc" || fail "the command did not end after Escape: $(screen_text)"
[ "$(cat "$WORK/rc")" = 0 ] || fail "the converted picture's viewer ended with $(cat "$WORK/rc"), not 0"
[ "$(pictures_now)" = "$before" ] || fail "a file was written beside the picture: $(pictures_now)"
[ -z "$(ls -A "$WORK/tmp")" ] || fail "the converted picture was left behind: $(ls -A "$WORK/tmp")"
ok "a refusal, then Enter: the picture converted in TMPDIR opens in the viewer, and goes at the end"

# Converts and opens $1 with the key K; the kept file must be $2, and stay.
keep_case() {
    local picture=$1 kept=$2
    wait_for 60 screen_has "K converts it into" || fail "no offer to keep: $(screen_text)"
    screen_has "K converts it into $kept and opens it" || fail "the offer does not say where: $(screen_text)"
    send_keys K
    wait_for 60 find_window || fail "no window after K; screen: $(screen_text)"
    wait_window
    shot_until "$WORK/kept.png" check shows "$kept" 100,150 10,150 310,150 ||
        fail "the window does not show the kept picture"
    xdotool windowfocus --sync "$WIN"
    xdotool key Escape
    wait_for 60 file_has "$WORK/rc" || fail "the command did not end after Escape: $(screen_text)"
    [ "$(cat "$WORK/rc")" = 0 ] || fail "the kept picture's viewer ended with $(cat "$WORK/rc"), not 0"
    "$WORK/root/usr/bin/pcxlens-convert" --force "$picture" "$WORK/expected.pcx" >/dev/null
    [ -s "$kept" ] && cmp -s "$kept" "$WORK/expected.pcx" || fail "$kept is not the converted picture"
    [ -z "$(ls -A "$WORK/tmp")" ] || fail "left in TMPDIR: $(ls -A "$WORK/tmp")"
}

# A refusal, then K: the converted picture stays beside it as NAME-320.pcx, then -320-2 ...
TMPDIR="$WORK/tmp" launch "$odd"
keep_case "$odd" "${odd%.pcx}-320.pcx"
TMPDIR="$WORK/tmp" launch "$odd"
keep_case "$odd" "${odd%.pcx}-320-2.pcx"
rm -f "${odd%.pcx}-320.pcx" "${odd%.pcx}-320-2.pcx"
[ "$(pictures_now)" = "$before" ] || fail "the pictures' folder holds more: $(pictures_now)"
ok "a refusal, then K: the converted picture stays beside it, under a name of its own"

# The picture's folder not writable: K keeps it in the pictures folder of xdg-user-dirs.
if unshare -rm true 2>/dev/null; then
    mkdir -p "$WORK/ro" "$WORK/home/.config"
    cp "$odd" "$WORK/ro/shot.pcx"
    # shellcheck disable=SC2016
    echo 'XDG_PICTURES_DIR="$HOME/Bilder"' >"$WORK/home/.config/user-dirs.dirs"
    RO="$WORK/ro" HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" TMPDIR="$WORK/tmp" launch "$WORK/ro/shot.pcx"
    keep_case "$WORK/ro/shot.pcx" "$WORK/home/Bilder/shot-320.pcx"
    [ "$(ls -A "$WORK/ro")" = shot.pcx ] || fail "written beside a picture of a read-only folder: $(ls -A "$WORK/ro")"
    ok "a read-only folder: K keeps the converted picture in the pictures folder"
else
    echo "no mount namespace here: the read-only folder is not checked"
fi

# A TMPDIR that cannot be used: the command falls back as the converter does, and still
# offers the conversion.
TMPDIR="$WORK/no-such-folder" launch "$odd"
wait_for 60 screen_has "any other key closes" || fail "no offer with TMPDIR unusable: $(screen_text)"
send_keys Enter
wait_for 60 find_window || fail "no window after Enter with TMPDIR unusable; screen: $(screen_text)"
wait_window
xdotool windowfocus --sync "$WIN"
xdotool key Escape
wait_for 60 file_has "$WORK/rc" || fail "the command did not end after Escape: $(screen_text)"
[ "$(cat "$WORK/rc")" = 0 ] || fail "with TMPDIR unusable, the viewer ended with $(cat "$WORK/rc")"
ok "TMPDIR unusable: the conversion is still offered, and opens"

# Another report (no such file) keeps the terminal until Enter, with no offer to convert.
launch "$WORK/pictures/missing.pcx"
wait_for 60 screen_has "Press Enter to close" || fail "missing file: no line asks for Enter: $(screen_text)"
! screen_has "converts" || fail "a missing file is offered for conversion: $(screen_text)"
send_keys Enter
wait_for 60 file_has "$WORK/rc" || fail "Enter did not end the command: $(screen_text)"
[ "$(cat "$WORK/rc")" = 2 ] || fail "the command ended with $(cat "$WORK/rc"), not the viewer's 2"
ok "another report: the terminal stays until Enter, with the viewer's code"

# A name that looks like an option is still a picture.
cp "$odd" "$WORK/pictures/--version.pcx"
launch --version
wait_for 60 screen_has "exit code 1" || fail "--version was not opened as a picture: $(screen_text)"
screen_has "Erreur lors de la v" || fail "--version: the report is not on screen: $(screen_text)"
send_keys q
wait_for 60 file_has "$WORK/rc" || fail "a key did not end the command: $(screen_text)"
ok "a name that begins with - opens as a picture"

launch "$WORK/pictures/demo.pcx"
wait_for 30 find_window || fail "no pcxlens window; exit code: $(cat "$WORK/rc" 2>/dev/null); screen: $(screen_text)"
wait_window
xdotool windowfocus --sync "$WIN"
xdotool key Escape
wait_for 60 file_has "$WORK/rc" || fail "the command did not end after Escape: $(screen_text)"
[ "$(cat "$WORK/rc")" = 0 ] || fail "a normal end gave $(cat "$WORK/rc"), not 0"
! screen_has "Press Enter" || fail "a normal end asks for Enter: $(screen_text)"
ok "a normal end ends the command at once with 0"
