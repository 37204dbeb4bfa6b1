#!/usr/bin/env bash
# The window on a Wayland compositor (weston, the viewer a Wayland client with no X display):
# every pixel of the picture and the lens as the picture file and the lens's geometry give
# them, letterboxed at 4:3, at two places and two zooms; "+", Escape and a click; F11 and back;
# a window with nothing to draw into is an error; and the compositor going away ends with 69
# and its one line, the terminal cooked, also when it goes while the prompt is shown.
. "$(dirname "$0")/e2e.bash"

start_display
# Wider than 4:3, so the picture stands between black bars.
start_weston 1000 700
make_picture "$WORK/noise.pcx"
cd "$WORK"
check() { "$PY" "$E2E_DIR/shot.py" "$@"; }
ZOOM=1
exact() { "$PY" "$E2E_DIR/lens_exact.py" "$WORK/noise.pcx" noise.pcx "$ZOOM" "$@"; }
viewer() {
    on_weston "$PCXLENS" noise.pcx <>"$QUIET" >"$WORK/out.txt" 2>"$WORK/err.txt" &
    PID=$!
    STARTED+=($PID)
}
gone() { wait_exit "$PID" 30; }

viewer
# Weston's pointer stands still in its corner as the window comes, which tells the window
# nothing: once the picture is there, the pointer brings the lens to the middle.
up() { shot_until "$WORK/up.png" check shows noise.pcx 300,180 || fail "no picture: $(cat "$WORK/err.txt")"; }
up
weston_point_at 160 100
shot_until "$WORK/first.png" exact 120 60 || fail "the first frame is not the picture with the lens at 120,60"
shot_until "$WORK/first.png" check bars || fail "the picture is not letterboxed at 4:3"
ok "first frame: every pixel of the picture and the lens, letterboxed"
for zoom in 1 2; do
    if [ "$zoom" = 2 ]; then
        xdotool key plus
        ZOOM=2
    fi
    for p in 80,60 250,150; do
        x=${p%,*} y=${p#*,}
        weston_point_at "$x" "$y"
        shot_until "$WORK/at.png" exact $((x - 40)) $((y - 40)) ||
            fail "zoom $zoom: the lens is not exactly the lens at $p"
        ok "zoom $zoom: every pixel of the picture and the lens under the pointer at $p"
    done
done

# F11 and back: the compositor keeps the window on its whole output, and each frame after a
# switch is whole and exact.
for what in "F11" "F11 again"; do
    xdotool key F11
    weston_point_at 100 150
    shot_until "$WORK/full.png" exact 60 110 || fail "$what: the frame after the switch is not exact"
    weston_point_at 200 70
    shot_until "$WORK/full.png" exact 160 30 || fail "$what: the lens does not follow after the switch"
    ok "$what: the frame whole and exact, the lens following"
done
xdotool key Escape
gone
[ "$RC" = 0 ] || fail "Escape ended with $RC: $(cat "$WORK/err.txt")"
! grep -q xkbcommon "$WORK/err.txt" || fail "the keyboard library complained: $(cat "$WORK/err.txt")"
ok "Escape ends with exit code 0, no complaint of the keyboard library on standard error"

viewer
ZOOM=1
up
weston_point_at 160 100
shot_until "$WORK/again.png" exact 120 60 || fail "no picture the second time"
xdotool key plus
ZOOM=2
shot_until "$WORK/plus.png" exact 120 60 || fail "\"+\" did not give the lens of zoom 2"
ok "\"+\" zooms in"
weston_point_at 160 100
xdotool click 1
gone
[ "$RC" = 0 ] || fail "a click ended with $RC: $(cat "$WORK/err.txt")"
ok "a click ends with exit code 0"

# A window with nothing to draw into (SDL's software surface, which its Wayland driver does
# not have) is an error with its line, never a blank window.
RC=0
on_weston env SDL_FRAMEBUFFER_ACCELERATION=0 "$PCXLENS" noise.pcx <>"$QUIET" >"$WORK/out.txt" 2>"$WORK/err.txt" || RC=$?
[ "$RC" = 69 ] || fail "no surface to draw into: exit code $RC, not 69: $(cat "$WORK/err.txt")"
grep -qxE "pcxlens: the display $WL_SOCKET gives the window nothing to draw into \(.+\)" "$WORK/err.txt" ||
    fail "no surface to draw into: $(cat "$WORK/err.txt")"
ok "no surface to draw into: one line naming $WL_SOCKET, exit code 69"

# The compositor going away, the viewer started from a terminal.
rm -f "$WORK/rc" "$WORK/stty"
pane_script "$WORK/run.sh" <<RUN
printf 'earlier\n'
${WL_CLIENT[*]} XDG_RUNTIME_DIR='$WL_RUNTIME' WAYLAND_DISPLAY='$WL_SOCKET' '$PCXLENS' noise.pcx
RUN
start_terminal 100 30 "$WORK/run.sh"
ZOOM=1
up
weston_point_at 160 100
shot_until "$WORK/term.png" exact 120 60 || fail "no picture from the terminal: $(screen_text)"
kill "$WESTON_PID"
wait_for 60 file_has "$WORK/rc" || fail "the viewer did not end when weston went away: $(screen_text)"
[ "$(cat "$WORK/rc")" = 69 ] || fail "weston going away ended with $(cat "$WORK/rc"), not 69: $(screen_text)"
stty_cooked "$WORK/stty" || fail "the terminal was left raw"
! alternate_on || fail "left on the alternate screen"
[ "$(screen_row 0)" = earlier ] || fail "the earlier output is gone: $(screen_text)"
screen_text | grep -qxF "pcxlens: the display $WL_SOCKET went away" || fail "no line naming the display: $(screen_text)"
ok "weston gone: one line naming $WL_SOCKET, exit code 69, the terminal cooked"

# The compositor going away while the prompt is shown: the window the name then asks for
# cannot come, and the line says why.
start_weston 1000 700
rm -f "$WORK/rc" "$WORK/stty"
pane_script "$WORK/run.sh" <<RUN
${WL_CLIENT[*]} XDG_RUNTIME_DIR='$WL_RUNTIME' WAYLAND_DISPLAY='$WL_SOCKET' '$PCXLENS'
RUN
restart_terminal 100 30 "$WORK/run.sh"
prompt_shown() { screen_text | grep -q 'Entrez le nom'; }
wait_for 60 prompt_shown || fail "no prompt: $(screen_text)"
stop "$WESTON_PID" 10
send_keys noise.pcx Enter
wait_for 60 file_has "$WORK/rc" || fail "the viewer did not end after the name: $(screen_text)"
[ "$(cat "$WORK/rc")" = 69 ] || fail "weston gone at the prompt: exit code $(cat "$WORK/rc"), not 69: $(screen_text)"
screen_text | grep -qxF "pcxlens: the display $WL_SOCKET went away" || fail "weston gone at the prompt: $(screen_text)"
stty_cooked "$WORK/stty" || fail "the terminal was left raw after the prompt"
ok "weston gone while the prompt was shown: its line, exit code 69"

# The same through weston's X server (XWayland): its end with the compositor's reaches the
# viewer as an X protocol error about a window already gone, or as the connection's loss;
# either way the one line and 69, never Xlib's report.
start_weston 1000 700 --xwayland
rm -f "$WORK/rc" "$WORK/stty"
pane_script "$WORK/run.sh" <<RUN
printf 'earlier\n'
env -u WAYLAND_DISPLAY DISPLAY='$XWAYLAND_DISPLAY' XDG_RUNTIME_DIR='$WL_RUNTIME' '$PCXLENS' noise.pcx
RUN
restart_terminal 100 30 "$WORK/run.sh"
on_xwayland() { DISPLAY=$XWAYLAND_DISPLAY "$@"; }
wait_for 60 on_xwayland find_window || fail "no window on XWayland: $(screen_text)"
kill "$WESTON_PID"
wait_for 60 file_has "$WORK/rc" || fail "the viewer did not end when weston and XWayland went away: $(screen_text)"
[ "$(cat "$WORK/rc")" = 69 ] || fail "XWayland going away ended with $(cat "$WORK/rc"), not 69: $(screen_text)"
stty_cooked "$WORK/stty" || fail "the terminal was left raw under XWayland"
screen_text | grep -qxF "pcxlens: the display $XWAYLAND_DISPLAY went away" || fail "no line naming $XWAYLAND_DISPLAY: $(screen_text)"
! screen_text | grep -qi 'X Error\|XIO\|X connection' || fail "Xlib's own text: $(screen_text)"
ok "weston and XWayland gone: one line naming $XWAYLAND_DISPLAY, exit code 69, the terminal cooked"
