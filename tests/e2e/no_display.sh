#!/usr/bin/env bash
# Without a display the VESA probe refuses to start, and the line after its report names what
# is missing in the user's terms: the variables, or the display they name that could not be
# opened, never only the display library's words.
. "$(dirname "$0")/e2e.bash"

cd "$WORK"
mkdir -m 700 "$WORK/runtime"
LINE="pcxlens : aucun affichage graphique"
NONE="$WORK/none:0"   # an X display by its socket's path, one that no server has
# The environment (as env arguments) and the reason the line must give.
CASES=(
    "-u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR=$WORK/runtime|DISPLAY and WAYLAND_DISPLAY are unset"
    "-u WAYLAND_DISPLAY DISPLAY=$NONE XDG_RUNTIME_DIR=$WORK/runtime|the X display $NONE could not be opened"
    "-u DISPLAY WAYLAND_DISPLAY=nowhere XDG_RUNTIME_DIR=$WORK/runtime|the Wayland display nowhere could not be opened"
    "-u DISPLAY -u XDG_RUNTIME_DIR WAYLAND_DISPLAY=nowhere|the Wayland display nowhere could not be opened (XDG_RUNTIME_DIR is unset)"
    "DISPLAY=$NONE WAYLAND_DISPLAY=nowhere XDG_RUNTIME_DIR=$WORK/runtime|the X display $NONE and the Wayland display nowhere could not be opened"
    "SDL_VIDEODRIVER=bogus|SDL_VIDEODRIVER=bogus: bogus not available"
)
for c in "${CASES[@]}"; do
    environment=${c%%|*} reason=${c#*|}
    RC=0
    # shellcheck disable=SC2086
    env $environment "$PCXLENS" photo </dev/null >"$WORK/out" 2>"$WORK/err" || RC=$?
    [ "$RC" = 1 ] || fail "$environment: exit code $RC, not 1: $(cat "$WORK/err")"
    [ "$(sed -n 1p "$WORK/err")" = "Erreur VESA lors de la lecture des information sur le VESA (Video Electronics :" ] ||
        fail "$environment: no VESA report: $(cat "$WORK/err")"
    [ "$(sed -n 3p "$WORK/err")" = "$LINE ($reason)" ] || fail "$environment: the line reads: $(sed -n 3p "$WORK/err")"
    [ "$(wc -l <"$WORK/err")" = 3 ] || fail "$environment: more on standard error: $(cat "$WORK/err")"
    ok "$environment: $reason"
done
