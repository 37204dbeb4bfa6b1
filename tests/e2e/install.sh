#!/usr/bin/env bash
# cmake --install into a scratch DESTDIR: the programs, the manual pages and the desktop
# entry land where a Linux system looks for them, with the modes packages give them, and
# the page and the entry pass the checkers that distributions run.
set -uo pipefail
: "${PCX_SOURCE_DIR:?}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# A build of its own, as a packager makes it: only the viewer, no tests; a few jobs, since
# the other tests run beside it.
if ! timeout 100 cmake -S "$PCX_SOURCE_DIR" -B "$work/build" -DPCXLENS_TESTS=OFF \
  -DCMAKE_INSTALL_PREFIX=/opt/pcxlens >"$work/configure.log" 2>&1 ||
  ! timeout 150 cmake --build "$work/build" -j4 >"$work/build.log" 2>&1; then
  cat "$work/configure.log" "$work/build.log" 2>/dev/null | tail -n 40
  echo "FAIL: the build for installing did not succeed"
  exit 1
fi

expect_files() {  # root: the five files under it, with their modes
  local root=$1
  local path mode want
  while read -r path want; do
    if [ ! -f "$root/$path" ]; then
      fail "$root/$path was not installed"
      continue
    fi
    mode=$(stat -c %a "$root/$path")
    [ "$mode" = "$want" ] || fail "$path has mode $mode, not $want"
  done <<LIST
bin/pcxlens 755
bin/pcxlens-convert 755
share/man/man1/pcxlens.1 644
share/man/man1/pcxlens-convert.1 644
share/applications/pcxlens.desktop 644
LIST
}

# The prefix chosen at configure time, under DESTDIR.
DESTDIR="$work/opt" timeout 120 cmake --install "$work/build" >"$work/install-opt.log" 2>&1 ||
  fail "cmake --install with the configured prefix: $(tail -n 5 "$work/install-opt.log")"
expect_files "$work/opt/opt/pcxlens"

# The prefix given on the command line, as a package build does.
DESTDIR="$work/root" timeout 120 cmake --install "$work/build" --prefix /usr >"$work/install.log" 2>&1 ||
  fail "cmake --install --prefix /usr: $(tail -n 5 "$work/install.log")"
usr="$work/root/usr"
expect_files "$usr"
[ -z "$(find "$work/root" -mindepth 1 -maxdepth 1 ! -name usr)" ] ||
  fail "files installed outside the prefix: $(find "$work/root" -mindepth 1 -maxdepth 1 ! -name usr)"

# The desktop entry: valid, and offered for PCX pictures, run in a terminal.
entry="$usr/share/applications/pcxlens.desktop"
if [ -f "$entry" ]; then
  out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $out"
  [ -z "$out" ] || fail "desktop-file-validate has remarks: $out"
  for line in 'Exec=pcxlens %f' 'Terminal=true' 'MimeType=image/x-pcx;image/vnd.zbrush.pcx;'; do
    grep -qxF "$line" "$entry" || fail "the desktop entry lacks the line $line"
  done
fi

# The manual page renders without a single warning, under groff and, where it is
# installed, under mandoc's stricter reading; man finds both names.
page="$usr/share/man/man1/pcxlens.1"
if [ -f "$page" ]; then
  out=$(groff -ww -man -Tutf8 -z "$page" 2>&1) || fail "groff failed: $out"
  [ -z "$out" ] || fail "groff warns: $out"
  if command -v mandoc >/dev/null; then
    out=$(mandoc -T lint -W warning "$page" 2>&1) || fail "mandoc lint: $out"
  fi
  out=$(MANWIDTH=80 man -l "$page" 2>&1 >"$work/page.txt") || fail "man -l failed: $out"
  [ -z "$out" ] || fail "man -l warns: $out"
  for name in pcxlens pcxlens-convert; do
    text=$(MANWIDTH=80 MAN_KEEP_FORMATTING= man -M "$usr/share/man" -P cat "$name" 2>"$work/man.err")
    [ -s "$work/man.err" ] && fail "man $name warns: $(cat "$work/man.err")"
    grep -q 'EXIT STATUS' <<<"$text" || fail "man $name does not show the page"
  done
fi

# The installed converter runs from its place.
"$usr/bin/pcxlens-convert" --help >/dev/null 2>&1 || fail "the installed pcxlens-convert does not run"

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "install: all checks passed"
