#!/usr/bin/env bash
# A server that gives the viewer no graphics context for its own frames (one out of memory):
# the window draws through SDL's update instead, exact, never a crash at the first frame.
. "$(dirname "$0")/e2e.bash"

if grep -qs '^PCXLENS_SANITIZE:BOOL=ON' "${PCX_BUILD_DIR:-}/CMakeCache.txt"; then
    echo "ok: skipped: the sanitizers' run time must come before any preloaded library"
    exit 0
fi
# Only the viewer's own calls get none: SDL's go to the real one.
cat >"$WORK/nogc.c" <<'C'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
typedef void* (*Create)(void*, unsigned long, unsigned long, void*);
void* XCreateGC(void* display, unsigned long drawable, unsigned long mask, void* values)
{
    Dl_info caller;
    char program[4096], from[4096];
    const ssize_t n = readlink("/proc/self/exe", program, sizeof program - 1);
    if (n > 0 && dladdr(__builtin_return_address(0), &caller) && realpath(caller.dli_fname, from) != 0) {
        program[n] = 0;
        if (strcmp(from, program) == 0) return 0;
    }
    Create next = (Create)dlsym(RTLD_NEXT, "XCreateGC");
    return next != 0 ? next(display, drawable, mask, values) : 0;
}
C
cc -shared -fPIC -o "$WORK/nogc.so" "$WORK/nogc.c" -ldl || fail "cannot build the library without contexts"
start_display
make_picture "$WORK/noise.pcx"
cd "$WORK"
LD_PRELOAD="$WORK/nogc.so" "$PCXLENS" noise.pcx <>"$QUIET" >"$WORK/out.txt" 2>"$WORK/err.txt" &
PID=$!
STARTED+=($PID)
wait_window

exact() { "$PY" "$E2E_DIR/lens_exact.py" "$WORK/noise.pcx" noise.pcx 1 "$@"; }
shot_until "$WORK/first.png" exact 120 60 || fail "no context: the first frame is not the lens at 120,60"
point_at 250 150
shot_until "$WORK/at.png" exact 210 110 || fail "no context: the lens is not under the pointer at 250,150"
ok "no graphics context: the frames exact through SDL's update, the lens following"
xdotool windowfocus --sync "$WIN"
xdotool key Escape
wait_exit "$PID" 30
[ "$RC" = 0 ] || fail "Escape ended with $RC: $(cat "$WORK/err.txt")"
ok "Escape ends it with 0"
