#!/usr/bin/env bash
# A second Ctrl+C while the program is ending leaves at once with the exit code of Ctrl+C,
# 255. The end is held up by standard error, a pipe that nobody reads and that is full, so
# the text screen the end writes there cannot go out.
. "$(dirname "$0")/e2e.bash"

start_display
cd "$WORK"

"$PY" - "$PCXLENS" <<'PYEOF' || fail "Ctrl+C while the program is ending"
import fcntl, os, signal, subprocess, sys, termios, time

def wait_for(what, check, limit=30):
    end = time.monotonic() + limit
    while not check():
        if time.monotonic() > end:
            print('FAIL: ' + what, file=sys.stderr)
            sys.exit(1)
        time.sleep(0.05)

def unread(fd):
    return int.from_bytes(fcntl.ioctl(fd, termios.FIONREAD, b'\0\0\0\0'), sys.byteorder)

def writing_stderr(pid):
    """Whether the process sleeps in a write to its standard error, a pipe."""
    try:
        with open('/proc/%d/wchan' % pid) as f:
            if 'pipe_write' in f.read():
                return True
        with open('/proc/%d/syscall' % pid) as f:
            call = f.read().split()
        write = {'x86_64': '1', 'aarch64': '64'}.get(os.uname().machine)
        return len(call) > 1 and call[0] == write and call[1] == '0x2'
    except OSError:
        return False

# Standard error: a pipe filled to the brim.
err_r, err_w = os.pipe()
flags = fcntl.fcntl(err_w, fcntl.F_GETFL)
fcntl.fcntl(err_w, fcntl.F_SETFL, flags | os.O_NONBLOCK)
try:
    while True:
        os.write(err_w, b'#' * 4096)
except BlockingIOError:
    pass
fcntl.fcntl(err_w, fcntl.F_SETFL, flags)
keys_r, keys_w = os.pipe()
viewer = subprocess.Popen([sys.argv[1]], stdin=keys_r, stdout=subprocess.DEVNULL, stderr=err_w)
try:
    # One key typed at the prompt; once it is read, the prompt waits for the next.
    os.write(keys_w, b'x')
    wait_for('the prompt did not read the typed key', lambda: unread(keys_r) == 0 or viewer.poll() is not None)
    if viewer.poll() is not None:
        print('FAIL: ended with %d before any Ctrl+C' % viewer.returncode, file=sys.stderr)
        sys.exit(1)
    viewer.send_signal(signal.SIGINT)
    wait_for('the first Ctrl+C did not bring the program to its end, blocked on standard error',
             lambda: writing_stderr(viewer.pid) or viewer.poll() is not None)
    if viewer.poll() is not None:
        print('FAIL: the program ended (%d) although its end could not write' % viewer.returncode, file=sys.stderr)
        sys.exit(1)
    print('ok: the first Ctrl+C: the program is ending, held up by standard error')
    viewer.send_signal(signal.SIGINT)
    try:
        code = viewer.wait(30)
    except subprocess.TimeoutExpired:
        print('FAIL: a second Ctrl+C did not end the program', file=sys.stderr)
        sys.exit(1)
    if code != 255:
        print('FAIL: a second Ctrl+C while ending gave %d, not 255' % code, file=sys.stderr)
        sys.exit(1)
    print('ok: a second Ctrl+C while ending leaves at once with 255')
finally:
    if viewer.poll() is None:
        viewer.kill()
        viewer.wait()
PYEOF
