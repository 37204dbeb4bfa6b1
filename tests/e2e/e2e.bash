# Shared by the real-window and real-terminal tests: a private X display, a private tmux
# server, pictures, screenshots, and waits that give up instead of hanging.
set -euo pipefail

: "${PCXLENS:?the pcxlens binary}"
: "${PCX_SOURCE_DIR:?the source tree}"
E2E_DIR="$PCX_SOURCE_DIR/tests/e2e"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/pcxlens-e2e.XXXXXX")
STARTED=()   # programs this test started, stopped at the end
SERVERS=()   # and the X server, stopped after them
TMUX_NAME=""

cleanup() {
    local p n
    for p in "${STARTED[@]}"; do kill "$p" 2>/dev/null || true; done
    for p in "${STARTED[@]}"; do
        for n in 1 2 3 4 5 6 7 8 9 10; do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$p" 2>/dev/null || true
    done
    if [ -n "$TMUX_NAME" ]; then tmux -L "$TMUX_NAME" kill-server 2>/dev/null || true; fi
    for p in "${SERVERS[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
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

# An X server of our own; the display number is the server's choice, so tests can run side
# by side. The pointer starts in the corner, away from where the window opens.
start_display() {
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.log" &
    SERVERS+=($!)
    wait_for 15 test -s "$WORK/display" || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
    export DISPLAY=":$(head -1 "$WORK/display")"
    xdotool mousemove 0 0
}

make_picture() { "$PY" "$E2E_DIR/shot.py" picture "$1"; }

find_window() { WIN=$(xdotool search --name '^pcxlens$' | head -1) && [ -n "$WIN" ]; }
# The window, once it is mapped and shows a frame.
wait_window() {
    wait_for 15 find_window || fail "no pcxlens window"
    wait_for 10 xdotool getwindowgeometry "$WIN" >/dev/null || fail "window not mapped"
}

# The viewer on a picture, in the background (PID), once its window is there (WIN).
start_viewer() {
    "$PCXLENS" "$1" </dev/null >"$WORK/out.txt" 2>"$WORK/err.txt" &
    PID=$!
    STARTED+=($PID)
    wait_window
}

shot() { import -window "$WIN" "$1"; }

# A screenshot once the window shows what the check wants; the check gets the file.
shot_until() {
    local file=$1; shift
    local end=$((SECONDS + 10))
    while :; do
        shot "$file" && "$@" "$file" >"$WORK/check.log" && return 0
        [ $SECONDS -lt $end ] || { cat "$WORK/check.log"; return 1; }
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

window_size() { xdotool getwindowgeometry "$WIN" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p'; }

# Moves the pointer over picture pixel $1,$2.
point_at() {
    local size
    size=$(window_size)
    # shellcheck disable=SC2086
    xdotool mousemove --window "$WIN" $(window_point "$1" "$2" $size)
}

running() { kill -0 "$1" 2>/dev/null; }

# RC := the exit code of the background process $1, waiting at most $2 seconds.
wait_exit() {
    local pid=$1 limit=$2
    wait_for "$limit" bash -c "! kill -0 $pid" || fail "pcxlens still running after ${limit}s"
    RC=0
    wait "$pid" || RC=$?
}

# A tmux server of our own with one pane of $1 columns and $2 rows running the script $3.
# The script's last word keeps the pane open, so its screen can be read after the program.
start_terminal() {
    TMUX_NAME="pcxlens-e2e-$$-$RANDOM"
    tmux -L "$TMUX_NAME" -f /dev/null new-session -d -s main -x "$1" -y "$2" "bash $3; exec sleep 600"
}
screen_text() { tmux -L "$TMUX_NAME" capture-pane -p -t main; }
screen_ansi() { tmux -L "$TMUX_NAME" capture-pane -p -e -N -t main; }
screen_row() { screen_text | sed -n "$(($1 + 1))p"; }
send_keys() { tmux -L "$TMUX_NAME" send-keys -t main "$@"; }
cursor_at() { tmux -L "$TMUX_NAME" display-message -p -t main '#{cursor_x},#{cursor_y}'; }
pane_tty() { tmux -L "$TMUX_NAME" display-message -p -t main '#{pane_tty}'; }
# Succeeds once row $1 of the pane reads exactly $2.
row_is() { [ "$(screen_row "$1")" = "$2" ]; }
file_has() { [ -s "$1" ]; }
