#!/usr/bin/env bash
# The thumbnailer, installed and run as a file manager runs it, from its entry's Exec line:
# a picture the viewer shows becomes a PNG at 4:3 in the colours of the 6-bit palette, as
# the window shows it; a file the viewer refuses gets no thumbnail.
set -uo pipefail
: "${PCX_SOURCE_DIR:?}" "${PCX_BUILD_DIR:?}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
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
  timeout 60 "${args[@]}"
}

# A picture of two colours, the top 100 rows and the bottom 100, whose palette values are
# not all ones the DAC shows: 131 shows as 130, 250 as 251, 67 as 65.
"$PY" - "$work/bands.pcx" <<'PY'
import sys
from PIL import Image
im = Image.new("P", (320, 200), 1)
im.paste(2, (0, 100, 320, 200))
im.putpalette([0, 0, 0, 131, 250, 67, 20, 40, 200] + [0] * (768 - 9))
im.save(sys.argv[1])
PY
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
TABLE

# The bands at 4:3: their border in the middle of 96 rows (at 80 with square pixels), in
# the colours the DAC shows.
thumbnail 128 "$work/bands.pcx" "$work/bands.png" || fail "no thumbnail of bands.pcx"
"$PY" - "$work/bands.png" <<'PY' || fail "the thumbnail is not the picture as the viewer shows it"
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB")
want = {(5, 2): (130, 251, 65), (120, 46): (130, 251, 65), (64, 47): (130, 251, 65),
        (64, 48): (20, 40, 203), (3, 93): (20, 40, 203)}
bad = {p: im.getpixel(p) for p, c in want.items() if im.getpixel(p) != c}
sys.exit(f"pixels (want {want}): {bad}" if bad else 0)
PY

# Files the viewer refuses or cannot read: no thumbnail, and no file left.
"$PY" -c 'import sys; from PIL import Image; Image.new("P", (64, 64)).save(sys.argv[1])' "$work/small.pcx"
printf 'not a picture' >"$work/text.pcx"
head -c 100 "$work/demo.pcx" >"$work/short.pcx"
for picture in small.pcx text.pcx short.pcx missing.pcx; do
  rm -f "$work/out.png"
  thumbnail 128 "$work/$picture" "$work/out.png" 2>/dev/null && fail "$picture: a thumbnail"
  [ ! -e "$work/out.png" ] || fail "$picture: left $work/out.png"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "thumbnailer: all checks passed"
