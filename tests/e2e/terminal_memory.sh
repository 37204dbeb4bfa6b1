#!/usr/bin/env bash
# Under an address-space limit (ulimit -v) every outcome is one the program means: too little
# to start at all, then no display, then the report of too little memory for the pictures
# (exit code 8), then the viewer; never an abort. Three levels again on the real terminal,
# each leaving it cooked. A picture buffer the C library refuses is the run time's heap
# error, and a thread that cannot be made is done without.
. "$(dirname "$0")/e2e.bash"

if grep -qs '^PCXLENS_SANITIZE:BOOL=ON' "${PCX_BUILD_DIR:-}/CMakeCache.txt"; then
    echo "ok: skipped: the sanitizers reserve more address space than any limit here allows"
    exit 0
fi
start_display
make_picture "$WORK/noise.pcx"
cd "$WORK"
MEMORY_LINE="Pas assez de mémoire libre pour crée un tampon d'écran !"

# OUTCOME := what the viewer does with an address space of $1 KB and no terminal.
outcome() {
    (ulimit -v "$1"; exec "$PCXLENS" noise.pcx <>"$QUIET" >"$WORK/out" 2>"$WORK/err") &
    local pid=$!
    STARTED+=($pid)
    wait_for 60 bash -c "! kill -0 $pid 2>/dev/null || xdotool search --pid $pid --name '(^| - )pcxlens\$' >/dev/null" ||
        fail "at $1 KB neither an end nor a window"
    if running "$pid"; then
        kill "$pid"
        wait "$pid" || true
        OUTCOME=window
        return
    fi
    RC=0
    wait "$pid" || RC=$?
    case $RC in
    127) grep -q 'error while loading shared libraries' "$WORK/err" || fail "at $1 KB, 127: $(cat "$WORK/err")"
         OUTCOME=unstarted ;;
    1) grep -q '^pcxlens : aucun affichage graphique' "$WORK/err" || fail "at $1 KB, 1: $(cat "$WORK/err")"
       OUTCOME=nodisplay ;;
    8) [ "$(sed -n 1p "$WORK/out")" = "$MEMORY_LINE" ] || fail "at $1 KB, 8: $(cat "$WORK/out")"
       sed -n 2p "$WORK/out" | grep -qE '^\(manque [0-9]+ octets\)$' || fail "at $1 KB, 8: $(cat "$WORK/out")"
       OUTCOME=memory ;;
    *) fail "at $1 KB the viewer ended with $RC: $(cat "$WORK/err" "$WORK/out")" ;;
    esac
}

# From too little to enough, 1 MB at a time: the outcomes come in this order, each at once.
# No display is the display library's own failure when its connection finds too little
# room, near the memory report's levels; under load it may come once more among them.
ORDER="unstarted memory window"
rank() { local i=0 w; for w in $ORDER; do [ "$w" = "$1" ] && { echo $i; return; }; i=$((i + 1)); done; }
LAST=0
declare -A FIRST
for ((kb = 4000; kb <= 400000; kb += 1000)); do
    outcome $kb
    [ -n "${FIRST[$OUTCOME]:-}" ] || FIRST[$OUTCOME]=$kb
    [ $OUTCOME = nodisplay ] && continue
    r=$(rank $OUTCOME)
    [ "$r" -ge "$LAST" ] || fail "at $kb KB $OUTCOME after a larger limit gave more"
    LAST=$r
    [ $OUTCOME = window ] && break
done
[ -n "${FIRST[unstarted]:-}" ] && [ -n "${FIRST[memory]:-}" ] && [ -n "${FIRST[window]:-}" ] ||
    fail "not every outcome met: ${!FIRST[*]} at ${FIRST[*]}"
ok "from ${FIRST[unstarted]} KB up: cannot start, ${FIRST[nodisplay]:+no display at ${FIRST[nodisplay]} KB, }the memory report from ${FIRST[memory]} KB, the viewer from ${FIRST[window]} KB"

# The same levels with the terminal: the middle of the memory report's levels, the first one
# it cannot start at, and enough.
run_in_terminal() {
    rm -f "$WORK/rc" "$WORK/stty"
    pane_script "$WORK/run.sh" <<RUN
(ulimit -v $1; exec '$PCXLENS' noise.pcx)
RUN
    restart_terminal 100 30 "$WORK/run.sh"
}
ended_with() {
    wait_for 60 file_has "$WORK/rc" || fail "$2: the viewer did not end: $(screen_text)"
    [ "$(cat "$WORK/rc")" = "$1" ] || fail "$2 ended with $(cat "$WORK/rc"), not $1: $(screen_text)"
    stty_cooked "$WORK/stty" || fail "$2 left the terminal raw"
}

run_in_terminal 4000
ended_with 127 "too little to start"
screen_text | grep -q 'error while loading shared libraries' || fail "no loader message: $(screen_text)"
ok "too little to start: the loader's message, exit code 127, the terminal as it was"

level=$(((FIRST[memory] + FIRST[window]) / 2))
run_in_terminal $level
ended_with 8 "too little for the pictures"
[ "$(screen_row 0)" = "$MEMORY_LINE" ] || fail "at $level KB row 1: $(screen_text)"
screen_row 1 | grep -qE '^\(manque [0-9]+ octets\)$' || fail "at $level KB row 2: $(screen_text)"
ok "too little for the pictures ($level KB): the report on the terminal, exit code 8, the terminal cooked"

run_in_terminal $((FIRST[window] + 2000))
wait_window
xdotool windowfocus --sync "$WIN"
xdotool key Escape
ended_with 0 "enough memory"
ok "with enough ($((FIRST[window] + 2000)) KB) the viewer runs and Escape ends it with 0"

# No thread can be made: the window's wait does without the one that wakes it for the
# terminal's keys, and still sees them.
cat >"$WORK/nothread.c" <<'C'
#include <errno.h>
#include <pthread.h>
int pthread_create(pthread_t* t, const pthread_attr_t* a, void* (*f)(void*), void* arg)
{
    (void)t, (void)a, (void)f, (void)arg;
    return EAGAIN;
}
C
cc -shared -fPIC -o "$WORK/nothread.so" "$WORK/nothread.c" || fail "cannot build the thread refusal"
rm -f "$WORK/rc" "$WORK/stty"
pane_script "$WORK/run.sh" <<RUN
LD_PRELOAD='$WORK/nothread.so' '$PCXLENS' noise.pcx
RUN
restart_terminal 100 30 "$WORK/run.sh"
wait_window
send_keys C-c
ended_with 255 "Ctrl+C without the wake-up thread"
ok "without a thread of its own the viewer still reads the terminal: Ctrl+C ends it with 255, the terminal cooked"

# The C library refuses the picture buffers (64000 bytes each) though the figure allowed them.
cat >"$WORK/nobuffer.c" <<'C'
#include <stddef.h>
void* __libc_malloc(size_t n);
void* malloc(size_t n) { return n == 64000 ? NULL : __libc_malloc(n); }
C
cc -shared -fPIC -o "$WORK/nobuffer.so" "$WORK/nobuffer.c" || fail "cannot build the buffer refusal"
rm -f "$WORK/rc" "$WORK/stty"
sed -i "s|nothread.so|nobuffer.so|" "$WORK/run.sh"
restart_terminal 100 30 "$WORK/run.sh"
ended_with 203 "a picture buffer refused"
screen_row 0 | grep -qE '^Runtime error 203 at [0-9A-F]{4}:[0-9A-F]{4}\.$' || fail "no heap error: $(screen_text)"
ok "a picture buffer the C library refuses: Runtime error 203, exit code 203, the terminal cooked"
