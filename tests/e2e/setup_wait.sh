#!/usr/bin/env bash
# scripts/setup while another apt holds the package lists' lock or dpkg's: it says that it
# waits, and installs once the lock is free. apt works on a scratch system of its own here
# (its folders, a local repository, dpkg's database), so the machine's apt is never touched.
. "$(dirname "$0")/checks.bash"
holder=""
trap '[ -z "$holder" ] || kill "$holder" 2>/dev/null; rm -rf "$work"' EXIT

# Without root, in a namespace of its own where the user is root, as setup wants to be.
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! unshare -r true 2>/dev/null; then
    echo "ok: skipped: neither root nor a user namespace to be root in"
    exit 0
  fi
  as_root=(unshare -r)
fi

# A repository with two empty packages named as setup's run list names two.
repo="$work/repo"
mkdir -p "$repo"
for name in make cmake; do
  mkdir -p "$work/$name/DEBIAN"
  printf 'Package: %s\nVersion: 1.0\nArchitecture: all\nMaintainer: nobody <nobody@example.org>\nDescription: test\n' \
    "$name" >"$work/$name/DEBIAN/control"
  dpkg-deb --build --root-owner-group "$work/$name" "$repo/$name.deb" >/dev/null || exit 1
  {
    cat "$work/$name/DEBIAN/control"
    echo "Filename: ./$name.deb"
    echo "Size: $(stat -c %s "$repo/$name.deb")"
    echo "SHA256: $(sha256sum "$repo/$name.deb" | cut -d ' ' -f 1)"
    echo
  } >>"$repo/Packages"
done

# A system of apt's own for each case: the locks, the lists and dpkg's database in it.
scratch() { # folder
  local root=$1 d
  for d in etc/apt/apt.conf.d etc/apt/preferences.d var/lib/apt/lists/partial var/lib/dpkg/info \
    var/lib/dpkg/updates var/cache/apt/archives/partial var/log/apt; do
    mkdir -p "$root/$d"
  done
  : >"$root/var/lib/dpkg/status"
  echo "deb [trusted=yes] file:$repo ./" >"$root/etc/apt/sources.list"
  cat >"$root.conf" <<CONF
Dir "$root/";
Dir::State::status "$root/var/lib/dpkg/status";
DPkg::Options { "--root=$root"; "--force-not-root"; };
APT::Sandbox::User "root";
CONF
}

# Until a command succeeds, for up to $1 seconds.
within() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.1
  done
}
said_waiting() { grep -qs '^setup: waiting for another apt to finish' "$1"; }

# the lock another apt holds | the package setup then installs
while IFS='|' read -r lock package; do
  root="$work/root-$package"
  scratch "$root"
  # The lock as apt takes it (fcntl), held until this test ends the holder.
  python3 -c '
import fcntl, signal, sys
f = open(sys.argv[1], "w")
fcntl.lockf(f, fcntl.LOCK_EX)
print("held", flush=True)
signal.pause()' "$root/$lock" >"$work/held" &
  holder=$!
  within 30 grep -q held "$work/held" || fail "$lock: the lock was not taken"
  # A file of the case's own: the last case's lines must not be read for this one's.
  out="$work/out-$package"
  APT_CONFIG="$root.conf" SETUP_MISSING=$package timeout 240 "${as_root[@]}" \
    "$PCX_SOURCE_DIR/scripts/setup" run >"$out" 2>&1 &
  setup=$!
  within 120 said_waiting "$out" ||
    fail "$lock: setup did not say it waits: $(tail -n 5 "$out" 2>/dev/null)"
  kill "$holder" && wait "$holder" 2>/dev/null
  holder=""
  wait "$setup" || fail "$lock: setup failed after the lock was freed: $(tail -n 5 "$out")"
  grep -qF "$root/$lock" "$out" || fail "$lock: setup did not name the lock: $(cat "$out")"
  dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Status}' "$package" 2>/dev/null |
    grep -q 'install ok installed' || fail "$lock: $package was not installed"
done <<'TABLE'
var/lib/apt/lists/lock|make
var/lib/dpkg/lock-frontend|cmake
TABLE

verdict "setup: waits for another apt, then installs"
