#!/usr/bin/env bash
# cmake --install into a scratch DESTDIR: the programs, the manual pages, the desktop entry
# with its command and icon, and the AppStream file land where a Linux system looks for
# them, with the modes packages give them, and pass the checkers that distributions run;
# the uninstall takes them away again.
. "$(dirname "$0")/checks.bash"

# A build of its own, as a packager makes it: only the viewer, no tests; a few jobs, since
# the other tests run beside it.
if ! timeout 100 cmake -S "$PCX_SOURCE_DIR" -B "$work/build" -DPCXLENS_TESTS=OFF \
  -DCMAKE_INSTALL_PREFIX=/opt/pcxlens >"$work/configure.log" 2>&1 ||
  ! timeout 150 cmake --build "$work/build" -j4 >"$work/build.log" 2>&1; then
  cat "$work/configure.log" "$work/build.log" 2>/dev/null | tail -n 40
  echo "FAIL: the build for installing did not succeed"
  exit 1
fi

version=$(sed -n 's/^project(pcxlens VERSION \([0-9.]*\).*/\1/p' "$PCX_SOURCE_DIR/CMakeLists.txt")
[ -n "$version" ] || fail "no version in CMakeLists.txt"

expect_files() {  # root: the files under it, with their modes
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
libexec/pcxlens/desktop-launch 755
libexec/pcxlens/pcxlens-thumbnail 755
share/thumbnailers/pcxlens.thumbnailer 644
share/icons/hicolor/scalable/apps/pcxlens.svg 644
share/icons/hicolor/16x16/apps/pcxlens.png 644
share/icons/hicolor/48x48/apps/pcxlens.png 644
share/icons/hicolor/256x256/apps/pcxlens.png 644
share/metainfo/io.github.pcxlens.metainfo.xml 644
LIST
}

# The prefix chosen at configure time, under DESTDIR.
DESTDIR="$work/opt" timeout 120 cmake --install "$work/build" >"$work/install-opt.log" 2>&1 ||
  fail "cmake --install with the configured prefix: $(tail -n 5 "$work/install-opt.log")"
expect_files "$work/opt/opt/pcxlens"
grep -qxF 'Exec=/opt/pcxlens/libexec/pcxlens/desktop-launch %f' \
  "$work/opt/opt/pcxlens/share/applications/pcxlens.desktop" ||
  fail "the desktop entry of the /opt/pcxlens install does not run its own command"

# The prefix given on the command line, as a package build does.
DESTDIR="$work/root" timeout 120 cmake --install "$work/build" --prefix /usr >"$work/install.log" 2>&1 ||
  fail "cmake --install --prefix /usr: $(tail -n 5 "$work/install.log")"
usr="$work/root/usr"
expect_files "$usr"
[ -z "$(find "$work/root" -mindepth 1 -maxdepth 1 ! -name usr)" ] ||
  fail "files installed outside the prefix: $(find "$work/root" -mindepth 1 -maxdepth 1 ! -name usr)"

# The desktop entry: valid, and offered for PCX pictures, run in a terminal, with our icon.
entry="$usr/share/applications/pcxlens.desktop"
if [ -f "$entry" ]; then
  out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $out"
  [ -z "$out" ] || fail "desktop-file-validate has remarks: $out"
  for line in 'Exec=/usr/libexec/pcxlens/desktop-launch %f' 'Terminal=true' 'Icon=pcxlens' \
    'MimeType=image/x-pcx;image/vnd.zbrush.pcx;' 'Name[fr]=pcxlens' \
    "Comment[fr]=Voir une image PCX de 320x200 pixels en 256 couleurs à travers une loupe"; do
    grep -qxF "$line" "$entry" || fail "the desktop entry lacks the line $line"
  done
fi

# The desktops' database is the system's to write, by its trigger: a package must not ship it.
[ ! -e "$usr/share/applications/mimeinfo.cache" ] ||
  fail "the staged install wrote share/applications/mimeinfo.cache"

# Every icon has the size its folder names.
for png in "$usr"/share/icons/hicolor/*x*/apps/pcxlens.png; do
  want=$(basename "$(dirname "$(dirname "$png")")")
  size=$(identify -format '%wx%h' "$png" 2>&1)
  [ "$size" = "$want" ] || fail "$png is $size"
done

# The AppStream file passes its validator and names this version and the desktop entry.
metainfo="$usr/share/metainfo/io.github.pcxlens.metainfo.xml"
if [ -f "$metainfo" ]; then
  out=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
  grep -q "<release version=\"$version\"" "$metainfo" || fail "the AppStream file lacks release $version"
  grep -q '<launchable type="desktop-id">pcxlens.desktop</launchable>' "$metainfo" ||
    fail "the AppStream file does not name the desktop entry"
  # French, as the desktop entry has it: the same name, a summary, a description.
  for want in "<name xml:lang=\"fr\">$(sed -n 's/^Name\[fr\]=//p' "$entry")</name>" \
    '<summary xml:lang="fr">' '<p xml:lang="fr">'; do
    grep -qF "$want" "$metainfo" || fail "the AppStream file lacks $want"
  done
fi

# The manual page renders without a single warning, under groff and, where it is
# installed, under mandoc's stricter reading; man finds both names, in a UTF-8 locale and
# in the POSIX one a bare system or a container has, where man formats for plain ASCII.
page="$usr/share/man/man1/pcxlens.1"
if [ -f "$page" ]; then
  for device in utf8 ascii; do
    out=$(nroff -ww -man -T$device "$page" 2>&1 >/dev/null) || fail "nroff -T$device failed: $out"
    [ -z "$out" ] || fail "nroff -T$device warns: $out"
  done
  if command -v mandoc >/dev/null; then
    out=$(mandoc -T lint -W warning "$page" 2>&1) || fail "mandoc lint: $out"
  fi
  for locale in C.UTF-8 C; do
    out=$(LC_ALL=$locale MANWIDTH=80 man -l "$page" 2>&1 >"$work/page.txt") ||
      fail "man -l in $locale failed: $out"
    [ -z "$out" ] || fail "man -l in $locale warns: $out"
    for name in pcxlens pcxlens-convert; do
      text=$(LC_ALL=$locale MANWIDTH=80 MAN_KEEP_FORMATTING= man -M "$usr/share/man" -P cat "$name" 2>"$work/man.err")
      [ -s "$work/man.err" ] && fail "man $name in $locale warns: $(cat "$work/man.err")"
      grep -q 'EXIT STATUS' <<<"$text" || fail "man $name in $locale does not show the page"
    done
  done
  grep -q "^pcxlens $version " "$work/page.txt" || fail "the page's footer does not name pcxlens $version"
fi

# The installed converter runs from its place.
"$usr/bin/pcxlens-convert" --help >/dev/null 2>&1 || fail "the installed pcxlens-convert does not run"

# The uninstall takes every file of the last install away, and the project's own folders.
DESTDIR="$work/root" timeout 60 cmake --build "$work/build" --target uninstall >"$work/uninstall.log" 2>&1 ||
  fail "the uninstall: $(tail -n 5 "$work/uninstall.log")"
left=$(find "$work/root" ! -type d)
[ -z "$left" ] || fail "the uninstall left: $(head -n 5 <<<"$left")"
[ ! -e "$usr/libexec/pcxlens" ] || fail "the uninstall left the folder libexec/pcxlens"

# Installed into a prefix of its own (no DESTDIR), pcxlens is the default for every name a
# PCX file goes by: the type xdg-mime reports, the one file managers (GIO) report and its
# aliases in shared-mime-info; even where a later data folder has another program for them in
# its database, as /usr/share has GIMP. Only these folders count: no user's or system's
# mimeapps.list, no desktop of the session.
private="$work/private"
timeout 120 cmake --install "$work/build" --prefix "$private" >"$work/install-private.log" 2>&1 ||
  fail "cmake --install --prefix $private: $(tail -n 5 "$work/install-private.log")"
mkdir -p "$work/session/config" "$work/session/data" "$work/system/applications"
ln -s /usr/share/mime "$work/system/mime"
session() {
  env -i PATH="$PATH" LC_ALL=C.UTF-8 HOME="$work/session" XDG_CONFIG_HOME="$work/session/config" \
    XDG_CONFIG_DIRS="$work/session/config" XDG_DATA_HOME="$work/session/data" \
    XDG_DATA_DIRS="$private/share:$work/system" "$@"
}
sample="$PCX_SOURCE_DIR/samples/demo.pcx"
reported=$(session gio info -a standard::content-type "$sample" 2>&1 |
  sed -n 's/^ *standard::content-type: //p')
[ -n "$reported" ] || fail "gio reports no type for $sample"
mapfile -t types < <({
  session xdg-mime query filetype "$sample"
  echo "$reported"
  awk -v type="$reported" '$2 == type { print $1 }' /usr/share/mime/aliases
} | sort -u)
printf '%s\n' '[Desktop Entry]' 'Type=Application' 'Name=GIMP' 'Exec=true %U' \
  "MimeType=$(printf '%s;' "${types[@]}")" >"$work/system/applications/gimp.desktop"
update-desktop-database "$work/system/applications" || fail "update-desktop-database failed"
for type in "${types[@]}"; do
  got=$(session xdg-mime query default "$type" 2>&1)
  [ "$got" = pcxlens.desktop ] || fail "xdg-mime query default $type gives '$got'"
  got=$(session gio mime "$type" 2>&1 | head -n 1)
  [[ "$got" == *": pcxlens.desktop" ]] || fail "gio mime $type gives '$got'"
done
# Uninstalled, the prefix's database names pcxlens no more: the later folder's program is back.
timeout 60 cmake --build "$work/build" --target uninstall >"$work/uninstall-private.log" 2>&1 ||
  fail "the uninstall of $private: $(tail -n 5 "$work/uninstall-private.log")"
got=$(session xdg-mime query default "${types[0]}" 2>&1)
[ "$got" = gimp.desktop ] || fail "after the uninstall, xdg-mime query default ${types[0]} gives '$got'"

verdict "install: all checks passed"
