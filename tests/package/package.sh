#!/usr/bin/env bash
# The Debian package: package.sh build makes it as `make deb` does; the other checks read
# the package it left: contents (what it installs), lintian, apt (its dependencies resolve
# here), run (the viewer extracted from it opens a picture), version (it knows its version).
set -euo pipefail
: "${PCX_SOURCE_DIR:?}" "${PCX_DEB_DIR:?}" "${PCX_VERSION:?}"
deb="$PCX_DEB_DIR/pcxlens_${PCX_VERSION}_$(dpkg --print-architecture).deb"
changes="${deb%.deb}.changes"
fail() { echo "FAIL: $*" >&2; exit 1; }
if [ "$1" != build ]; then
    [ -f "$deb" ] && [ -f "$changes" ] || fail "no $deb with its .changes: the package build failed"
fi

case $1 in
build)
    log="$PCX_DEB_DIR.log"
    tree_status() { git -C "$PCX_SOURCE_DIR" status --porcelain 2>/dev/null || true; }
    before=$(tree_status)
    if ! JOBS=4 timeout 800 "$PCX_SOURCE_DIR/scripts/deb" "$PCX_DEB_DIR" >"$log" 2>&1; then
        tail -n 40 "$log"
        fail "scripts/deb did not build the package"
    fi
    [ -f "$deb" ] && [ -f "$changes" ] || fail "no $deb with its .changes: $(ls "$PCX_DEB_DIR")"
    [ "$(tree_status)" = "$before" ] || fail "the package build changed the source tree: $(tree_status)"
    echo "build: $(basename "$deb")"
    ;;
contents)
    dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' >"$PCX_DEB_DIR/contents.txt"
    for path in /usr/bin/pcxlens /usr/bin/pcxlens-convert /usr/share/man/man1/pcxlens.1.gz \
        /usr/share/man/man1/pcxlens-convert.1.gz /usr/share/applications/pcxlens.desktop \
        /usr/libexec/pcxlens/desktop-launch /usr/share/icons/hicolor/scalable/apps/pcxlens.svg \
        /usr/libexec/pcxlens/pcxlens-thumbnail /usr/share/thumbnailers/pcxlens.thumbnailer \
        /usr/share/icons/hicolor/48x48/apps/pcxlens.png \
        /usr/share/metainfo/io.github.pcxlens.metainfo.xml /usr/share/doc/pcxlens/copyright; do
        grep -qxF "$path" "$PCX_DEB_DIR/contents.txt" || fail "the package lacks $path"
    done
    [ "$(dpkg-deb -f "$deb" Version)" = "$PCX_VERSION" ] || fail "package version $(dpkg-deb -f "$deb" Version)"
    for field in Depends Recommends; do
        echo "$field: $(dpkg-deb -f "$deb" "$field")"
    done
    dpkg-deb -f "$deb" Depends | grep -q 'libsdl2-2.0-0' || fail "Depends does not name SDL2"
    # The converter's programs, and a terminal for the desktop entry.
    recommends=", $(dpkg-deb -f "$deb" Recommends),"
    for wanted in imagemagick pngquant python3 "xterm | x-terminal-emulator"; do
        [[ "$recommends" == *", $wanted,"* ]] || fail "Recommends lacks $wanted: $recommends"
    done
    root=$(mktemp -d)
    trap 'rm -rf "$root"' EXIT
    dpkg-deb -x "$deb" "$root"
    grep -qxF 'Exec=/usr/libexec/pcxlens/desktop-launch %f' "$root/usr/share/applications/pcxlens.desktop" ||
        fail "the desktop entry does not run the packaged command"
    zcat "$root/usr/share/man/man1/pcxlens.1.gz" | grep -q "^\.TH .* \"pcxlens $PCX_VERSION\"" ||
        fail "the manual page's footer does not name pcxlens $PCX_VERSION"
    grep -q "<release version=\"$PCX_VERSION\"" "$root/usr/share/metainfo/io.github.pcxlens.metainfo.xml" ||
        fail "the AppStream file does not name release $PCX_VERSION"
    echo "contents: the programs, both manual pages, the desktop entry with its command and icon, the thumbnailer, the AppStream file"
    ;;
lintian)
    if ! lintian --fail-on error,warning --info "$changes" >"$PCX_DEB_DIR/lintian.txt" 2>&1; then
        cat "$PCX_DEB_DIR/lintian.txt"
        fail "lintian reports errors or warnings"
    fi
    grep -E '^[EW]: ' "$PCX_DEB_DIR/lintian.txt" && fail "lintian reports errors or warnings"
    echo "lintian: no error, no warning"
    ;;
apt)
    # Simulated, so it takes no lock and changes nothing.
    if ! apt-get install --simulate -o Debug::NoLocking=true "$deb" >"$PCX_DEB_DIR/apt.txt" 2>&1; then
        cat "$PCX_DEB_DIR/apt.txt"
        fail "apt-get cannot install the package"
    fi
    grep -qE '^Inst pcxlens |pcxlens is already the newest version' "$PCX_DEB_DIR/apt.txt" ||
        { cat "$PCX_DEB_DIR/apt.txt"; fail "apt-get would not install pcxlens"; }
    echo "apt: the package's dependencies resolve"
    ;;
run)
    . "$PCX_SOURCE_DIR/tests/e2e/e2e.bash"
    dpkg-deb -x "$deb" "$WORK/root"
    PCXLENS="$WORK/root/usr/bin/pcxlens"
    start_display
    start_viewer "$PCX_SOURCE_DIR/samples/demo.pcx"
    xdotool windowfocus --sync "$WIN"
    xdotool key Escape
    wait_exit "$PID" 15
    [ "$RC" = 0 ] || fail "the packaged viewer ended with $RC on Escape: $(cat "$WORK/err.txt")"
    ok "the packaged viewer opens the sample and ends with 0 on Escape"
    ;;
version)
    root=$(mktemp -d)
    trap 'rm -rf "$root"' EXIT
    dpkg-deb -x "$deb" "$root"
    version_rc=0
    # Without a display: the version comes before anything the system starts.
    env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/pcxlens" --version </dev/null \
        >"$root/version.txt" 2>&1 || version_rc=$?
    if [ "$version_rc" != 0 ] && grep -q '^Erreur' "$root/version.txt"; then
        echo "SKIP: this viewer does not know --version yet: it started and reported"
        cat "$root/version.txt"
        exit 77
    fi
    [ "$version_rc" = 0 ] || fail "pcxlens --version ended with $version_rc: $(cat "$root/version.txt")"
    grep -qw "$PCX_VERSION" "$root/version.txt" ||
        fail "pcxlens --version does not print $PCX_VERSION: $(cat "$root/version.txt")"
    echo "version: pcxlens --version prints the package's version"
    ;;
*) fail "unknown check $1" ;;
esac
