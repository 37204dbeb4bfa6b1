#!/usr/bin/env bash
# Every signal that ends a process by default ends the viewer by that same signal, so a
# script sees it, with the terminal cooked and on the shell's screen; and job control: a stop
# gives the terminal back, a continue in the background leaves it alone, fg takes it again.
. "$(dirname "$0")/e2e.bash"

PROMPT="Entrez le nom d'une image au format PCX v5.0 en 320x200 pixels et 256 couleurs :"
start_display
make_picture "$WORK/noise.pcx"
cd "$WORK"
# The viewer's raw mode turns signal keys off; the shell's line editor keeps them on (and
# its own -icrnl).
raw() { stty -F "$(pane_tty)" -a | grep -qw -- -isig; }
not_raw() { stty -F "$(pane_tty)" -a >"$WORK/pane-stty" && flags_on "$WORK/pane-stty" isig; }
# What the terminal is like for the commands the shell runs after the viewer.
cooked_after() {
    rm -f "$WORK/stty"
    send_keys "stty -a >stty.new; mv stty.new stty" Enter
    wait_for 60 file_has "$WORK/stty" || fail "the shell did not run stty"
    stty_cooked "$WORK/stty"
}
# The process's state letter (T when stopped), from /proc.
state_of() { sed 's/.*) //; s/ .*//' "/proc/$1/stat" 2>/dev/null || true; }
stopped() { [ "$(state_of "$1")" = T ]; }
not_stopped() { local s; s=$(state_of "$1"); [ -n "$s" ] && [ "$s" != T ]; }

# A script runs the viewer behind sh -c; how it ended, as a number or "signal N", goes to rc.
run_behind_sh() {
    rm -f "$WORK/rc" "$WORK/pid" "$WORK/stty"
    cat >"$WORK/run.sh" <<RUN
cd '$WORK'
ulimit -c 0
"$PY" -c '
import subprocess, sys
r = subprocess.run(["sh", "-c", "echo \$\$ >pid; exec \"\$0\" noise.pcx", "$PCXLENS"]).returncode
print(r if r >= 0 else "signal %d" % -r)' >'$WORK/rc.new'
stty -a >'$WORK/stty'
mv '$WORK/rc.new' '$WORK/rc'
RUN
    restart_terminal 100 30 "$WORK/run.sh"
    wait_for 60 file_has "$WORK/pid" || fail "the viewer did not start"
}

for sig in QUIT:3 USR1:10 ALRM:14 XCPU:24 PWR:30 TERM:15 IO:29 RTMIN:34 ABRT:6; do
    run_behind_sh
    wait_window
    kill -"${sig%:*}" "$(cat "$WORK/pid")"
    wait_for 60 file_has "$WORK/rc" || fail "SIG${sig%:*} did not end the viewer"
    [ "$(cat "$WORK/rc")" = "signal ${sig#*:}" ] || fail "SIG${sig%:*}: $(cat "$WORK/rc"), not signal ${sig#*:}"
    stty_cooked "$WORK/stty" || fail "SIG${sig%:*} left the terminal raw"
    alternate_on && fail "SIG${sig%:*} left the alternate screen on"
    ok "SIG${sig%:*} ends the viewer by SIG${sig%:*}, the terminal cooked, the shell's screen back"
done

# Job control, in an interactive shell that runs the viewer as a job of its own.
start_shell() {
    printf 'cd %q\nexport PS1="$ "\nexec bash --norc --noprofile -i\n' "$WORK" >"$WORK/shell.sh"
    restart_terminal 100 30 "$WORK/shell.sh"
    wait_for 60 row_is 0 '$' || fail "no shell prompt: $(screen_text)"
}
# Types a command line and waits for it to have started the viewer (PID).
start_job() {
    rm -f "$WORK/pid" "$WORK/rc"
    send_keys "bash -c 'echo \$\$ >pid; exec $PCXLENS $*'" Enter
    wait_for 60 file_has "$WORK/pid" || fail "the viewer did not start: $(screen_text)"
    PID=$(cat "$WORK/pid")
}
shell_status() {
    # Keys typed before the viewer has ended would be its own.
    wait_for 60 bash -c "! kill -0 $PID 2>/dev/null" || fail "the viewer did not end"
    send_keys "echo \$? >rc" Enter
    wait_for 60 file_has "$WORK/rc" || fail "the shell did not go on: $(screen_text)"
    cat "$WORK/rc"
}

start_shell
start_job noise.pcx
wait_window
wait_for 60 raw || fail "the terminal is not raw while the viewer runs"
kill -TSTP "$PID"
wait_for 60 stopped "$PID" || fail "SIGTSTP did not stop the viewer"
wait_for 60 not_raw || fail "stopped, the terminal is still raw"
alternate_on && fail "stopped, the alternate screen is still on"
wait_for 60 bash -c "tmux -L $TMUX_NAME capture-pane -p -t main | grep -q Stopped" || fail "no job stop: $(screen_text)"
kill -CONT "$PID"
wait_for 60 not_stopped "$PID" || fail "SIGCONT did not continue the viewer"
# The window goes on working: the lens follows the pointer.
point_at 60 60
shot "$WORK/bg0.png"
point_at 220 120
shot_until "$WORK/bg1.png" "$PY" "$E2E_DIR/shot.py" differs "$WORK/bg0.png" 190 90 250 150 ||
    fail "in the background the lens does not follow the pointer"
not_stopped "$PID" || fail "in the background the viewer stopped on the terminal"
not_raw || fail "in the background the viewer made the terminal raw"
send_keys "fg" Enter
wait_for 60 raw || fail "after fg the terminal is not raw again"
xdotool windowfocus --sync "$WIN"
xdotool key Escape
[ "$(shell_status)" = 0 ] || fail "after fg and Escape the viewer ended with $(cat "$WORK/rc")"
cooked_after || fail "after fg and Escape the terminal is raw"
ok "SIGTSTP stops with the terminal given back, SIGCONT in the background leaves it alone, fg takes it, Escape ends with 0"

# Continued in the background and ended there: the end must not stop on the terminal.
start_job noise.pcx
wait_window
kill -TSTP "$PID"
wait_for 60 stopped "$PID" || fail "SIGTSTP did not stop the viewer"
kill -CONT "$PID"
wait_for 60 not_stopped "$PID" || fail "SIGCONT did not continue the viewer"
xdotool windowfocus --sync "$WIN"
xdotool key Escape
wait_for 60 bash -c "! kill -0 $PID 2>/dev/null" || fail "ended in the background, the viewer is $(state_of "$PID")"
cooked_after || fail "ended in the background, the terminal is raw"
ok "Escape in the background ends the viewer without waiting for the terminal"

# Ctrl+Z at the prompt, then fg: the prompt drawn again whole.
# A new shell whose job is the viewer at its prompt (PID), the terminal raw.
start_prompt_job() {
    start_shell
    rm -f "$WORK/pid" "$WORK/rc"
    send_keys "clear; bash -c 'echo \$\$ >pid; exec $PCXLENS'" Enter
    wait_for 60 file_has "$WORK/pid" || fail "the viewer did not start"
    PID=$(cat "$WORK/pid")
    wait_for 60 row_is 0 "$PROMPT" || fail "no prompt: $(screen_text)"
    wait_for 60 raw || fail "the terminal is not raw at the prompt"
}
start_prompt_job
send_keys C-z
wait_for 60 stopped "$PID" || fail "Ctrl+Z did not stop the viewer ($(state_of "$PID")): $(screen_text)"
wait_for 60 not_raw || fail "after Ctrl+Z the terminal is raw"
wait_for 60 bash -c "! tmux -L $TMUX_NAME capture-pane -p -t main | grep -qF 'Entrez le nom'" ||
    fail "after Ctrl+Z the prompt is still shown: $(screen_text)"
send_keys "fg" Enter
wait_for 60 row_is 0 "$PROMPT" || fail "after fg the prompt is not drawn again: $(screen_text)"
wait_for 60 raw || fail "after fg the terminal is not raw"
send_keys Escape
[ "$(shell_status)" = 0 ] || fail "Escape at the prompt after fg ended with $(cat "$WORK/rc")"
cooked_after || fail "the terminal is raw after the end"
ok "Ctrl+Z at the prompt stops with the shell's screen back; fg draws the prompt again"

# A stop the viewer cannot see (SIGSTOP): the shell puts its own mode back and writes its job
# line; fg must give the viewer raw mode and its whole screen again.
start_prompt_job
kill -STOP "$PID"
wait_for 60 stopped "$PID" || fail "SIGSTOP did not stop the viewer"
wait_for 60 not_raw || fail "the shell did not take the terminal back"
send_keys "fg" Enter
wait_for 60 raw || fail "after SIGSTOP and fg the terminal is not raw: $(stty -F "$(pane_tty)" -a)"
wait_for 60 bash -c "! tmux -L $TMUX_NAME capture-pane -p -t main | grep -q Stopped" ||
    fail "after SIGSTOP and fg the shell's job line is still on the screen: $(screen_text)"
wait_for 60 row_is 0 "$PROMPT" || fail "after SIGSTOP and fg no prompt: $(screen_text)"
send_keys Escape
[ "$(shell_status)" = 0 ] || fail "Escape after SIGSTOP and fg ended with $(cat "$WORK/rc")"
cooked_after || fail "the terminal is raw after the end"
ok "SIGSTOP then fg: raw mode and the whole screen again"

# Ctrl+Z where no shell can take the terminal (the terminal's own command, an orphaned
# process group): the stop does not happen, and the viewer keeps the terminal as it was.
cat >"$WORK/orphan.sh" <<RUN
cd '$WORK'
sh -c 'echo \$\$ >pid; exec "\$0"' '$PCXLENS'
echo \$? >'$WORK/rc.new'
mv '$WORK/rc.new' '$WORK/rc'
RUN
rm -f "$WORK/pid" "$WORK/rc"
restart_terminal 100 30 "$WORK/orphan.sh"
wait_for 60 file_has "$WORK/pid" || fail "the viewer did not start"
PID=$(cat "$WORK/pid")
wait_for 60 row_is 0 "$PROMPT" || fail "no prompt: $(screen_text)"
wait_for 60 raw || fail "the terminal is not raw at the prompt"
send_keys C-z
# The stop's try is over once the terminal is raw again after it was given back; typing
# shows that the viewer reads keys as before.
send_keys abc
wait_for 60 bash -c "tmux -L $TMUX_NAME capture-pane -p -t main | sed -n 2p | grep -q '^abc'" ||
    fail "after Ctrl+Z in an orphaned group the prompt does not take keys: $(screen_text)"
not_stopped "$PID" || fail "the viewer stopped although nothing can continue it"
raw || fail "after Ctrl+Z in an orphaned group the terminal is cooked while the viewer runs"
send_keys Escape
wait_for 60 file_has "$WORK/rc" || fail "Escape did not end the viewer: $(screen_text)"
[ "$(cat "$WORK/rc")" = 0 ] || fail "Escape ended with $(cat "$WORK/rc")"
ok "Ctrl+Z in an orphaned process group: no stop, the terminal still the viewer's"
