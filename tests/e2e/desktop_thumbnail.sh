#!/usr/bin/env bash
# The thumbnailer, installed and run as a file manager runs it, from its entry's Exec line:
# every PCX layout becomes a PNG, a 320x200 picture at 4:3 (the viewer's own in the colours
# of the 6-bit palette, as the window shows them), any other with square pixels; a file
# that is no PCX picture, or no regular file, gets none at once. Where GNOME's thumbnail
# factory is installed, it finds the entry and makes the thumbnail through it.
. "$(dirname "$0")/checks.bash"
: "${PCX_BUILD_DIR:?}"
PY=python3
python3 -c 'import PIL' 2>/dev/null || PY=/usr/bin/python3

DESTDIR="$work/root" cmake --install "$PCX_BUILD_DIR" --prefix /usr >"$work/install.log" 2>&1 ||
  { tail -n 5 "$work/install.log"; echo "FAIL: cmake --install"; exit 1; }
entry="$work/root/usr/share/thumbnailers/pcxlens.thumbnailer"
[ -f "$entry" ] || { echo "FAIL: no thumbnailer entry installed"; exit 1; }
grep -qxF '[Thumbnailer Entry]' "$entry" || fail "the entry has no [Thumbnailer Entry] group"
grep -qxF 'MimeType=image/x-pcx;image/vnd.zbrush.pcx;' "$entry" || fail "the entry is not for PCX files"
exec_line=$(sed -n 's/^Exec=//p' "$entry")
try=$(sed -n 's/^TryExec=//p' "$entry")
[ -x "$work/root$try" ] || fail "TryExec $try is not installed"

# Runs the entry's Exec line as a file manager does: %s the size, %i the file, %o the PNG.
thumbnail() {  # size input output
  local word args=()
  for word in $exec_line; do
    case $word in
    %s) args+=("$1") ;;
    %i) args+=("$2") ;;
    %o) args+=("$3") ;;
    /*) args+=("$work/root$word") ;;
    *) args+=("$word") ;;
    esac
  done
  timeout 20 "${args[@]}"
}

# A picture of two colours, the top 100 rows and the bottom 100, whose palette values are
# not all ones the DAC shows: 131 shows as 130, 250 as 251, 67 as 65. Pictures of the other
# layouts from Pillow and ImageMagick, and an EGA one of 16 colours in 4 planes, its own
# header palette, written here byte by byte.
"$PY" - "$work" <<'PY'
import struct, sys
from PIL import Image
work = sys.argv[1]
im = Image.new("P", (320, 200), 1)
im.paste(2, (0, 100, 320, 200))
im.putpalette([0, 0, 0, 131, 250, 67, 20, 40, 200] + [0] * (768 - 9))
im.save(f"{work}/bands.pcx")
Image.radial_gradient("L").resize((300, 500)).save(f"{work}/grey.pcx")
Image.new("1", (64, 64), 1).save(f"{work}/mono.pcx")
Image.new("RGB", (320, 200), (131, 250, 67)).save(f"{work}/rgb320.pcx")
w, h, bpl = 32, 20, 4
header = bytearray(128)
header[0:4] = bytes((10, 5, 1, 1))
struct.pack_into("<HHHH", header, 4, 0, 0, w - 1, h - 1)
header[16:64] = bytes(v for i in range(16) for v in (i * 16, 255 - i * 16, 77))
header[65], header[66], header[68] = 4, bpl, 1
rows = bytearray()
for y in range(h):
    for plane in range(4):  # colour 9 in the left half, 6 in the right
        for x in range(bpl):
            bits = (9 if x < 2 else 6) >> plane & 1
            rows += bytes((0xC1, 0xFF if bits else 0))
open(f"{work}/ega.pcx", "wb").write(header + rows)
PY
convert -size 640x480 gradient:red-blue -type truecolor "pcx:$work/photo.pcx" || fail "ImageMagick writes no PCX"
cp "$PCX_SOURCE_DIR/samples/demo.pcx" "$work/demo.pcx"

# size | width x height | picture
while IFS='|' read -r size shape picture; do
  rm -f "$work/out.png"
  out=$(thumbnail "$size" "$work/$picture" "$work/out.png" 2>&1) || { fail "$picture at $size: $out"; continue; }
  got=$("$PY" -c 'import sys; from PIL import Image; im = Image.open(sys.argv[1]); print(f"{im.size[0]}x{im.size[1]}", im.format)' "$work/out.png" 2>&1)
  [ "$got" = "$shape PNG" ] || fail "$picture at $size: $got, not a $shape PNG"
done <<'TABLE'
128|128x96|demo.pcx
256|256x192|demo.pcx
500|500x375|bands.pcx
128|128x96|rgb320.pcx
256|256x192|photo.pcx
128|77x128|grey.pcx
256|64x64|mono.pcx
128|32x20|ega.pcx
TABLE

# Colours: the bands at 4:3, their border in the middle of 96 rows (at 80 with square
# pixels), in the colours the DAC shows; a 24-bit 320x200 picture in its own colours; the
# EGA picture in its header's.
while IFS='|' read -r picture size pixels; do
  thumbnail "$size" "$work/$picture" "$work/colours.png" || { fail "no thumbnail of $picture"; continue; }
  "$PY" - "$work/colours.png" "$pixels" <<'PY' || fail "$picture: not the picture's colours"
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB")
want = eval(sys.argv[2])
bad = {p: im.getpixel(p) for p, c in want.items() if im.getpixel(p) != c}
sys.exit(f"pixels (want {want}): {bad}" if bad else 0)
PY
done <<'TABLE'
bands.pcx|128|{(5, 2): (130, 251, 65), (120, 46): (130, 251, 65), (64, 47): (130, 251, 65), (64, 48): (20, 40, 203), (3, 93): (20, 40, 203)}
rgb320.pcx|128|{(0, 0): (131, 250, 67), (127, 95): (131, 250, 67)}
ega.pcx|128|{(0, 0): (144, 111, 77), (15, 19): (144, 111, 77), (16, 0): (96, 159, 77), (31, 19): (96, 159, 77)}
TABLE

# Files that are no PCX picture, or no regular file: no thumbnail, no file left, and an
# answer at once (a FIFO without a writer, a device without end, a header that claims more
# than a thumbnail is made of).
printf 'not a picture' >"$work/text.pcx"
head -c 100 "$work/demo.pcx" >"$work/short.pcx"
mkfifo "$work/fifo.pcx"
mkdir "$work/folder.pcx"
"$PY" -c 'import sys; sys.stdout.buffer.write(bytes((10, 5, 1, 8, 0, 0, 0, 0, 255, 255, 255, 255)) + bytes(53) + bytes((1, 255, 255)) + bytes(200))' >"$work/lying.pcx"
for picture in text.pcx short.pcx missing.pcx fifo.pcx folder.pcx lying.pcx /dev/zero /dev/urandom; do
  case $picture in /*) path=$picture ;; *) path=$work/$picture ;; esac
  rm -f "$work/out.png"
  start=$SECONDS
  thumbnail 128 "$path" "$work/out.png" 2>/dev/null
  rc=$?
  [ "$rc" = 1 ] || fail "$picture: exit status $rc, not 1"
  [ $((SECONDS - start)) -lt 10 ] || fail "$picture: no answer for $((SECONDS - start)) s"
  [ ! -e "$work/out.png" ] || fail "$picture: left $work/out.png"
done

# GNOME's thumbnail factory, as Files uses it, with the installed entry. It runs thumbnailers
# in a sandbox that sees only /usr of the system, so the installed commands are laid over
# /usr/libexec in a mount namespace of this test's own (nothing changes outside it). The
# bands come back at 4:3, the shape only our thumbnailer gives a 320x200 picture.
gnome_check() {
  "$PY" - "$work/bands.pcx" <<'PY'
import os, sys
import gi
gi.require_version("GnomeDesktop", "3.0")
from gi.repository import Gio, GnomeDesktop
path = sys.argv[1]
uri = Gio.File.new_for_path(path).get_uri()
factory = GnomeDesktop.DesktopThumbnailFactory.new(GnomeDesktop.DesktopThumbnailSize.NORMAL)
if not factory.can_thumbnail(uri, "image/x-pcx", int(os.stat(path).st_mtime)):
    sys.exit("the factory has no thumbnailer for image/x-pcx")
pixbuf = factory.generate_thumbnail(uri, "image/x-pcx", None)
if (pixbuf.get_width(), pixbuf.get_height()) != (128, 96):
    sys.exit(f"a thumbnail of {pixbuf.get_width()}x{pixbuf.get_height()}, not 128x96")
PY
}
if ! "$PY" -c 'import gi; gi.require_version("GnomeDesktop", "3.0"); from gi.repository import GnomeDesktop' 2>/dev/null; then
  echo "thumbnailer: GNOME's thumbnail factory is not installed (gir1.2-gnomedesktop-3.0): not tried"
elif ! unshare -m true 2>/dev/null; then
  echo "thumbnailer: no mount namespace here (it needs root): GNOME's thumbnail factory not tried"
else
  export -f gnome_check
  export PY work
  # The sandbox's system call filter stops LeakSanitizer (of a sanitizer build) from working.
  # shellcheck disable=SC2016 # expanded by the inner shell
  ASAN_OPTIONS=detect_leaks=0 XDG_DATA_DIRS="$work/root/usr/share:/usr/share" XDG_CACHE_HOME="$work/cache" HOME="$work" \
    unshare -m bash -c 'mount -t overlay overlay -o "lowerdir=$work/root/usr/libexec:/usr/libexec" /usr/libexec &&
      gnome_check' || fail "GNOME's thumbnail factory makes no thumbnail of bands.pcx with the entry"
fi

verdict "thumbnailer: all checks passed"
