# Shared by the real-window and real-terminal tests: a private X display, a private tmux
# server, pictures, screenshots, and waits that give up instead of hanging. Several copies of
# the suite run side by side on a loaded machine: nothing here guesses a display number or a
# socket name, waits a fixed time, or signals a process that may no longer be its own.
set -euo pipefail

: "${PCXLENS:?the pcxlens binary}"
: "${PCX_SOURCE_DIR:?the source tree}"
E2E_DIR="$PCX_SOURCE_DIR/tests/e2e"
TEST_NAME=$(basename "$0" .sh)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/pcxlens-e2e.XXXXXX")
# Python's byte-code of the helpers it imports goes with the test's files, not the source tree.
export PYTHONPYCACHEPREFIX="$WORK/pycache"
STARTED=()   # programs this test started, stopped at the end
SERVERS=()   # X servers a test started itself, stopped after them
XVFB_PID=""  # and the X server of start_display, stopped last
TMUX_NAME=""
WATCHDOG=""
FAILED=""
PARENT=""   # the parent process that running found

# Succeeds while process $1 runs (an ended one not yet waited for does not).
running() {
    local stat
    read -r stat 2>/dev/null <"/proc/$1/stat" || return 1
    stat=${stat##*) }   # after the command name: state, parent, ...
    # shellcheck disable=SC2086
    set -- $stat
    [ "$1" != Z ] && PARENT=$2
}
# Succeeds while $1 is a running child of this shell. A pid whose process has ended may
# already belong to another program, maybe another test's X server: that one is never
# signalled.
ours() { running "$1" && [ "$PARENT" = "$$" ]; }

# Ends our child $1: TERM, up to $2 seconds to go, then KILL.
stop() {
    local pid=$1 end=$((SECONDS + $2))
    ours "$pid" || return 0
    kill "$pid" 2>/dev/null || true
    while ours "$pid" && [ $SECONDS -lt $end ]; do sleep 0.05; done
    ours "$pid" && kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null || true
}

# What a failure leaves to read: the viewer's standard error, the X server's log, the last
# screen of the terminal and of the display, and the whole work folder kept under the build.
report_failure() {
    local keep f log
    for f in "$WORK"/*err*.txt "$WORK"/*.stderr; do
        [ -s "$f" ] && printf -- '--- %s:\n%s\n' "$(basename "$f")" "$(tail -n 40 "$f")"
    done
    if [ -n "$TMUX_NAME" ] && tmux -L "$TMUX_NAME" has-session -t main 2>/dev/null; then
        printf -- '--- the terminal:\n%s\n' "$(screen_text)"
    fi
    if [ -n "$XVFB_PID" ] && ours "$XVFB_PID"; then
        timeout 20 import -window root "$WORK/last-screen.png" 2>/dev/null || true
    fi
    # Less the lines of the numbers it tried that other servers hold.
    log=$(grep -v -e SocketCreateListener -e 'server already running' "$WORK/xvfb.log" 2>/dev/null | tail -n 20)
    [ -z "$log" ] || printf -- '--- X server log:\n%s\n' "$log"
    keep="${PCX_BUILD_DIR:-${TMPDIR:-/tmp}}/e2e-failures"
    if mkdir -p "$keep" && keep=$(mktemp -d "$keep/$TEST_NAME.XXXXXX") && cp -a "$WORK/." "$keep/"; then
        echo "--- the test's files, screenshots among them (last-screen.png: the whole display): $keep"
    fi
}

cleanup() {
    local rc=$? p
    set +e  # every step of the clean-up runs
    trap - EXIT TERM INT
    if [ -z "$FAILED" ] && [ "$rc" -ne 0 ]; then
        echo "FAIL: status $rc from ${FAILED_AT:-the test}" >&2
        FAILED=1
    fi
    [ -z "$FAILED" ] || report_failure >&2
    [ -z "$WATCHDOG" ] || stop "$WATCHDOG" 1
    for p in "${STARTED[@]}"; do stop "$p" 5; done
    if [ -n "$TMUX_NAME" ]; then tmux -L "$TMUX_NAME" kill-server 2>/dev/null || true; fi
    for p in "${SERVERS[@]}"; do stop "$p" 10; done
    stop_display
    rm -rf "$WORK"
}
trap cleanup EXIT
# A command that fails outside a check ends the test too (set -e); it is named in the report.
trap 'FAILED_AT="line $LINENO: $BASH_COMMAND"' ERR
trap 'die "stopped by a signal"' INT
trap 'die "still running after ${E2E_LIMIT}s"' TERM

# The whole test within a bound below ctest's, so that an overrun still stops the X server
# and says where it was. The watchdog signals this shell only while it is still its parent.
E2E_LIMIT=${E2E_LIMIT:-240}
watchdog() {
    local nap stat
    trap '[ -z "${nap:-}" ] || kill "$nap" 2>/dev/null; exit 0' TERM
    sleep "$E2E_LIMIT" &
    nap=$!
    wait "$nap" || exit 0
    read -r stat <"/proc/$BASHPID/stat" && stat=${stat##*) }
    # shellcheck disable=SC2086
    set -- $stat
    [ "$2" = "$$" ] && kill -TERM "$$"
}
watchdog </dev/null >/dev/null 2>&1 &
WATCHDOG=$!

# A failed check ends the test; what it leaves to read comes after the reason.
die() {
    echo "FAIL: $*" >&2
    FAILED=1
    exit 1
}
fail() { die "$@"; }
ok() { echo "ok: $*"; }

# A python with Pillow.
PY=""
for candidate in python3 /usr/bin/python3; do
    if "$candidate" -c 'import PIL.Image' 2>/dev/null; then PY=$candidate; break; fi
done
[ -n "$PY" ] || fail "no python3 with Pillow (python3-pil)"

# Waits up to $1 seconds for the command to succeed.
wait_for() {
    local limit=$1; shift
    local end=$((SECONDS + limit))
    until "$@" 2>/dev/null; do
        [ $SECONDS -lt $end ] || return 1
        sleep 0.1
    done
}

# An X server of our own. Its display number is its own choice (-displayfd), so tests can run
# side by side; it stays up between clients (-noreset) instead of restarting when the last
# one leaves, which would refuse the next viewer. It is used once it answers a client. The
# pointer starts in the corner, away from where the window opens.
start_display() {
    for _ in 1 2 3; do
        rm -f "$WORK/display"
        # shellcheck disable=SC2086
        Xvfb -displayfd 3 -screen 0 "${1:-1280x1024x24}" -nolisten tcp -noreset ${XVFB_OPTIONS:-} \
            3>"$WORK/display" </dev/null >>"$WORK/xvfb.log" 2>&1 &
        XVFB_PID=$!
        # The number comes with a line end once the server listens. One that dies first
        # (on another server's lock file, say) is started again.
        wait_for 60 display_settled
        if ours "$XVFB_PID" && display_written; then
            export DISPLAY=":$(head -n 1 "$WORK/display")"
            wait_for 60 timeout 10 xdpyinfo >/dev/null || die "Xvfb on $DISPLAY did not answer within 60 s"
            xdotool mousemove 0 0
            return 0
        fi
        ours "$XVFB_PID" && die "Xvfb gave no display number within 60 s"
        wait "$XVFB_PID" 2>/dev/null || true
        XVFB_PID=""
    done
    die "Xvfb did not start"
}
display_written() { grep -q '^[0-9][0-9]*$' "$WORK/display"; }
display_settled() { display_written || ! ours "$XVFB_PID"; }
# The server ends on TERM and takes its socket and lock file with it; one that has to be
# killed leaves them, so they go too, if they are still its own.
stop_display() {
    local n pid
    [ -n "$XVFB_PID" ] || return 0
    n=$(head -n 1 "$WORK/display" 2>/dev/null) || n=""
    stop "$XVFB_PID" 10
    if [ -n "$n" ] && pid=$(tr -d ' ' 2>/dev/null <"/tmp/.X$n-lock") && [ "$pid" = "$XVFB_PID" ]; then
        rm -f "/tmp/.X$n-lock" "/tmp/.X11-unix/X$n"
    fi
    XVFB_PID=""
}

make_picture() { "$PY" "$E2E_DIR/shot.py" picture "$1"; }

# The viewer's window once it is mapped (a window found before that has no place on screen
# yet and takes no input focus). Its title is the picture's name and the program's.
WINDOW_TITLE='(^| - )pcxlens$'
find_window() { WIN=$(xdotool search --onlyvisible --name "$WINDOW_TITLE" | head -n 1) && [ -n "$WIN" ]; }
wait_window() { wait_for 60 find_window || fail "no pcxlens window within 60 s"; }

# A standard input that neither types nor ends, for a viewer without a terminal (whose end of
# input reads as Escape): a FIFO opened for reading and writing, "$PCXLENS" ... <>"$QUIET".
QUIET=$WORK/quiet-input
mkfifo "$QUIET"

# The viewer on a picture, in the background (PID), once its window is there (WIN).
start_viewer() {
    "$PCXLENS" "$1" <>"$QUIET" >"$WORK/out.txt" 2>"$WORK/err.txt" &
    PID=$!
    STARTED+=($PID)
    wait_window
}

shot() { timeout 30 import -window "$WIN" "$1"; }

# A screenshot once the window shows what the check wants; the check gets the file.
shot_until() {
    local file=$1; shift
    local end=$((SECONDS + 30))
    while :; do
        shot "$file" && "$@" "$file" >"$WORK/check.log" && return 0
        [ $SECONDS -lt $end ] || { cat "$WORK/check.log"; echo "the last screenshot: $(basename "$file")"; return 1; }
        sleep 0.2
    done
}

# The window point in the middle of picture pixel $1,$2, for a window of $3x$4.
window_point() {
    "$PY" - "$@" <<'PYEOF'
import sys
px, py, w, h = map(int, sys.argv[1:5])
if w * 3 <= h * 4:
    bw, bh = w, w * 3 // 4
else:
    bw, bh = h * 4 // 3, h
def mid(p, n, cells):
    a = (p * n + cells - 1) // cells
    b = ((p + 1) * n + cells - 1) // cells - 1
    return a + (b - a) // 2
print((w - bw) // 2 + mid(px, bw, 320), (h - bh) // 2 + mid(py, bh, 200))
PYEOF
}

# The picture pixel under the X pointer, in the window $WIN (its own place on the screen,
# inside any frame a window manager gave it).
pointer_pixel() {
    local X Y SCREEN WINDOW
    eval "$(xdotool getmouselocation --shell)"
    "$PY" - "$X" "$Y" "$(xwininfo -id "$WIN")" <<'PYEOF'
import re, sys
info = sys.argv[3]
field = lambda name: int(re.search(name + r':\s*(-?\d+)', info).group(1))
w, h = field('Width'), field('Height')
wx = int(sys.argv[1]) - field('Absolute upper-left X')
wy = int(sys.argv[2]) - field('Absolute upper-left Y')
if w * 3 <= h * 4:
    bw, bh = w, w * 3 // 4
else:
    bw, bh = h * 4 // 3, h
print((wx - (w - bw) // 2) * 320 // bw, (wy - (h - bh) // 2) * 200 // bh)
PYEOF
}

window_size() { xdotool getwindowgeometry "$WIN" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p'; }

# Moves the pointer over picture pixel $1,$2.
point_at() {
    local size
    size=$(window_size)
    # shellcheck disable=SC2086
    xdotool mousemove --window "$WIN" $(window_point "$1" "$2" $size)
}

# A Wayland compositor of our own: weston on its X11 backend, a $1x$2 window of the test's X
# server (its headless backend has no seat), the kiosk shell giving the client the whole
# output, its socket in a runtime folder of its own. WIN is weston's window: screenshots of it
# show the client, and keys typed into it reach the client.
WL_RUNTIME="" WL_SOCKET="" WESTON_PID=""
find_weston() { WIN=$(xdotool search --onlyvisible --classname '^weston' | head -n 1) && [ -n "$WIN" ]; }
weston_up() { [ -S "$WL_RUNTIME/$WL_SOCKET" ] && find_weston; }
weston_settled() { weston_up || ! ours "$WESTON_PID"; }
# A third argument, --xwayland, gives it an X server for X clients too (XWAYLAND_DISPLAY).
start_weston() {
    WL_RUNTIME="$WORK/runtime" WL_SOCKET="pcxlens-$$"
    for _ in 1 2 3; do
        rm -rf "$WL_RUNTIME"
        mkdir -m 700 "$WL_RUNTIME"
        : >"$WORK/weston.stderr"
        XDG_RUNTIME_DIR=$WL_RUNTIME weston --no-config --backend=x11-backend.so --shell=kiosk-shell.so \
            --use-pixman --socket="$WL_SOCKET" --width="$1" --height="$2" ${3:+"$3"} </dev/null \
            >>"$WORK/weston.stderr" 2>&1 &
        WESTON_PID=$!
        SERVERS+=($WESTON_PID)
        wait_for 60 weston_settled || true
        if weston_up; then
            [ -z "${3:-}" ] || wait_for 60 xwayland_named || die "weston named no X display within 60 s"
            # The keys' focus goes to weston's window once, before any client: a change of
            # it while a client is up can leave weston's keyboard focus with nobody (on a
            # loaded machine the client got its leave and never an enter again), and every
            # key after it is lost.
            xdotool windowfocus --sync "$WIN"
            return 0
        fi
        ours "$WESTON_PID" && die "weston gave no socket and no window within 60 s"
    done
    die "weston did not start: $(tail -n 20 "$WORK/weston.stderr")"
}
# The X display weston's X server listens on (it chooses the number).
xwayland_named() {
    XWAYLAND_DISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$WORK/weston.stderr" | tail -n 1)
    [ -n "$XWAYLAND_DISPLAY" ]
}
# Runs the command as a Wayland client of that weston, with no X display to fall back on.
# The GL driver that SDL loads to draw a Wayland window leaks, and is unloaded before a leak
# check could name it: the leak check is the X11 tests' (the same code but the driver's).
WL_CLIENT=(env -u DISPLAY SDL_VIDEODRIVER=wayland ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0")
on_weston() { "${WL_CLIENT[@]}" XDG_RUNTIME_DIR="$WL_RUNTIME" WAYLAND_DISPLAY="$WL_SOCKET" "$@"; }
# Moves weston's pointer over picture pixel $1,$2 of a client that has the whole output.
# Weston follows the X pointer's moves: a large move up and left pins it in the corner, and
# from there a move of the window point's length puts it there.
weston_point_at() {
    local size
    size=$(window_size)
    xdotool mousemove_relative -- -30000 -30000  # X coordinates are 16-bit
    # shellcheck disable=SC2046,SC2086
    xdotool mousemove_relative -- $(window_point "$1" "$2" $size)
}

ended() { ! ours "$1"; }
# RC := the exit code of the background process $1, waiting at most $2 seconds.
wait_exit() {
    local pid=$1 limit=$2
    wait_for "$limit" ended "$pid" || fail "pcxlens still running after ${limit}s"
    RC=0
    wait "$pid" || RC=$?
}

# A tmux server of our own with one pane of $1 columns and $2 rows running the script $3.
# The script's last word keeps the pane open, so its screen can be read after the program.
# Its socket lives in the work folder, so none is left behind.
export TMUX_TMPDIR="$WORK"
unset TMUX
start_terminal() {
    TMUX_NAME="pcxlens-e2e-$$-$RANDOM"
    tmux -L "$TMUX_NAME" -f /dev/null new-session -d -s main -x "$1" -y "$2" "bash $3; exec sleep 600"
}
# A new pane for the next case: the last case's tmux server ends first.
restart_terminal() {
    if [ -n "$TMUX_NAME" ]; then tmux -L "$TMUX_NAME" kill-server 2>/dev/null || true; fi
    start_terminal "$@"
}
# The script $1 of a pane: in the test's folder, the command lines on standard input, then
# the last one's exit code and the terminal's mode (stty), rc written last so that a test
# that sees it sees both; then the line $2, if any.
pane_script() {
    {
        printf "cd '%s'\n" "$WORK"
        cat
        printf "echo \$? >'%s/rc.new'\nstty -a >'%s/stty'\nmv '%s/rc.new' '%s/rc'\n" "$WORK" "$WORK" "$WORK" "$WORK"
        [ -z "${2:-}" ] || printf '%s\n' "$2"
    } >"$1"
}
alternate_on() { [ "$(tmux -L "$TMUX_NAME" display-message -p -t main '#{alternate_on}')" = 1 ]; }
screen_text() { tmux -L "$TMUX_NAME" capture-pane -p -t main; }
screen_ansi() { tmux -L "$TMUX_NAME" capture-pane -p -e -N -t main; }
screen_row() { screen_text | sed -n "$(($1 + 1))p"; }
send_keys() { tmux -L "$TMUX_NAME" send-keys -t main "$@"; }
cursor_at() { tmux -L "$TMUX_NAME" display-message -p -t main '#{cursor_x},#{cursor_y}'; }
pane_tty() { tmux -L "$TMUX_NAME" display-message -p -t main '#{pane_tty}'; }
# Succeeds once row $1 of the pane reads exactly $2.
row_is() { [ "$(screen_row "$1")" = "$2" ]; }
file_has() { [ -s "$1" ]; }
# The flags are on in the `stty -a` output kept in file $1 (a grep -w would take "-echo" for
# "echo").
flags_on() {
    local file=$1 f
    shift
    for f in "$@"; do tr ' ;' '\n\n' <"$file" | grep -qxF -- "$f" || return 1; done
}
# The terminal that `stty -a` described in file $1 is cooked: line editing, echo, signal keys.
stty_cooked() { flags_on "$1" icanon echo isig; }
# A window manager on the display, as on a desktop: openbox, which gives a new window the
# focus. One that could not start is tried again.
wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
start_window_manager() {
    local attempt wm
    for attempt in 1 2 3; do
        openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
        wm=$!
        STARTED+=($wm)
        wait_for 60 wm_up_or_gone "$wm" || true
        wm_up && return 0
    done
    fail "openbox did not start: $(cat "$WORK/openbox.log"); X server: $(cat "$WORK/xvfb.log")"
}
wm_up_or_gone() { wm_up || ! running "$1"; }

# The lens under the pointer through a random run of $2 steps (PCX_STEPS, if set) of pointer,
# key and window events, as setting $1 allows them (x11, openbox or weston: see
# lens_invariant.py), the viewer on noise.pcx in the window WIN. The run's seed is printed
# first; PCX_SEED gives it again.
lens_invariant() {
    "$PY" "$E2E_DIR/lens_invariant.py" "$1" "${PCX_STEPS:-$2}" "$WORK/noise.pcx" noise.pcx "$WIN" "$WORK" ||
        fail "the lens left the pointer (the seed, the step and the last screenshot above)"
}
