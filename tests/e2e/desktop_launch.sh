#!/usr/bin/env bash
# The desktop entry's command, installed and run as a terminal emulator runs it: after a
# refusal it keeps the terminal, with the report, until Enter; after a normal end it ends at
# once. The file name reaches the viewer whole, whatever it holds.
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
launch() {
    rm -f "$WORK/rc"
    printf '%s\n' "cd '$WORK/pictures'" \
        "\"\$1\" \"\$2\"" \
        "echo \$? >'$WORK/rc.new'; mv '$WORK/rc.new' '$WORK/rc'" >"$WORK/run.sh"
    if [ -n "$TMUX_NAME" ]; then tmux -L "$TMUX_NAME" kill-server 2>/dev/null || true; fi
    TMUX_NAME="pcxlens-e2e-$$-$RANDOM"
    tmux -L "$TMUX_NAME" -f /dev/null new-session -d -s main -x 100 -y 30 \
        bash "$WORK/run.sh" "$launcher" "$1"
    tmux -L "$TMUX_NAME" set-option -t main remain-on-exit on >/dev/null
}
screen_has() { screen_text | grep -qF "$1"; }

launch "$odd"
wait_for 60 screen_has "Press Enter" || fail "no line asks for Enter: $(screen_text)"
screen_has "Erreur lors de la v" || fail "the report is not on screen: $(screen_text)"
screen_has "exit code 1." || fail "the line does not name exit code 1: $(screen_text)"
[ ! -e "$WORK/rc" ] || fail "the command ended without waiting for Enter"
[ ! -e "$WORK/pictures/pwned" ] || fail "the file name ran as a command"
send_keys Enter
wait_for 60 file_has "$WORK/rc" || fail "Enter did not end the command: $(screen_text)"
[ "$(cat "$WORK/rc")" = 1 ] || fail "the command ended with $(cat "$WORK/rc"), not the viewer's 1"
ok "a refusal: the report stays with a line asking for Enter; Enter ends it with the viewer's code"

# A name that looks like an option is still a picture.
cp "$odd" "$WORK/pictures/--version.pcx"
launch --version
wait_for 60 screen_has "Press Enter" || fail "--version: no line asks for Enter: $(screen_text)"
screen_has "exit code 1." || fail "--version was not opened as a picture: $(screen_text)"
send_keys Enter
wait_for 60 file_has "$WORK/rc" || fail "Enter did not end the command: $(screen_text)"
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
