#!/usr/bin/env bash
# Where memory or the display library's words run out on the way to the window, the end is
# still the one meant, with its message: SDL giving no error text at all, and the X server
# going away once no allocation can succeed any more (the loss's end allocates nothing).
. "$(dirname "$0")/e2e.bash"

if grep -qs '^PCXLENS_SANITIZE:BOOL=ON' "${PCX_BUILD_DIR:-}/CMakeCache.txt"; then
    echo "ok: skipped: the sanitizers' run time must come before any preloaded library"
    exit 0
fi
make_picture "$WORK/noise.pcx"
cd "$WORK"

# SDL without the memory for its error text gives none.
cat >"$WORK/noerror.c" <<'C'
const char* SDL_GetError(void) { return 0; }
C
cc -shared -fPIC -o "$WORK/noerror.so" "$WORK/noerror.c" || fail "cannot build the silent SDL"
RC=0
LD_PRELOAD="$WORK/noerror.so" SDL_VIDEODRIVER=bogus "$PCXLENS" noise.pcx <>"$QUIET" >"$WORK/out" 2>"$WORK/err" || RC=$?
[ "$RC" = 1 ] || fail "SDL without an error text: exit code $RC, not 1: $(cat "$WORK/err")"
[ "$(sed -n 3p "$WORK/err")" = "pcxlens : aucun affichage graphique (SDL_VIDEODRIVER=bogus: no reason given)" ] ||
    fail "SDL without an error text: $(cat "$WORK/err")"
ok "SDL without an error text: the no-display line all the same, exit code 1"

# Every allocation fails once the file "nomem" exists; then the X server ends.
cat >"$WORK/nomem.c" <<C
#include <stddef.h>
#include <unistd.h>
void* __libc_malloc(size_t n);
static int none;
void* malloc(size_t n)
{
    if (!none) none = access("$WORK/nomem", F_OK) == 0;
    return none ? NULL : __libc_malloc(n);
}
C
cc -shared -fPIC -o "$WORK/nomem.so" "$WORK/nomem.c" || fail "cannot build the failing allocator"
start_display
rm -f "$WORK/rc" "$WORK/stty" "$WORK/nomem"
pane_script "$WORK/run.sh" <<RUN
printf 'earlier\n'
LD_PRELOAD='$WORK/nomem.so' '$PCXLENS' noise.pcx
RUN
start_terminal 100 30 "$WORK/run.sh"
wait_window
: >"$WORK/nomem"
kill "$XVFB_PID"
wait_for 60 file_has "$WORK/rc" || fail "the viewer did not end when the display went away: $(screen_text)"
[ "$(cat "$WORK/rc")" = 69 ] || fail "the display gone without memory ended with $(cat "$WORK/rc"), not 69: $(screen_text)"
stty_cooked "$WORK/stty" || fail "the terminal was left raw"
screen_text | grep -qxF "pcxlens: the display $DISPLAY went away" || fail "no line naming the display: $(screen_text)"
ok "the display gone with no memory left: one line naming $DISPLAY, exit code 69, the terminal cooked"
