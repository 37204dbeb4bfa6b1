#!/usr/bin/env bash
# The converter names its output as the viewer looks it up, writes to standard output with
# "-", answers --help, and with --no-dither reduces colours without dithering.
set -uo pipefail
: "${PCX_SOURCE_DIR:?}"
tool="$PCX_SOURCE_DIR/tools/pcxlens-convert"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
cd "$work" || exit 1
convert -size 640x480 xc:'rgb(200,40,40)' wide.png
mkdir images.v2

# output given | file written | what the converter says it wrote
while IFS='|' read -r given written; do
  out=$(timeout 120 "$tool" wide.png "$given" 2>&1) || fail "$given: $out"
  [ -s "$written" ] || fail "$given: no $written"
  [ "$out" = "pcxlens-convert: wrote $written (320x200, 256 colours, PCX version 5)" ] || fail "$given: said '$out'"
  [ "$given" = "$written" ] || [ ! -e "$given" ] || fail "$given: also wrote $given"
done <<'TABLE'
out|out.pcx
images.v2/out|images.v2/out.pcx
named.PCX|named.PCX
keep.name|keep.name
TABLE
cp wide.png ./-in.png
out=$(timeout 120 "$tool" -- -in.png -out 2>&1) && [ -s ./-out.pcx ] || fail "after --, names that begin with '-': $out"

# "-": the same bytes on standard output, nothing else said.
timeout 120 "$tool" wide.png - >stdout.pcx 2>stderr.txt || fail "'-': $(cat stderr.txt)"
cmp -s stdout.pcx out.pcx || fail "'-': standard output differs from the file written"
[ ! -s stderr.txt ] || fail "'-': said '$(cat stderr.txt)'"
[ ! -e ./- ] || fail "'-': wrote a file called '-'"

# --help on standard output with status 0; wrong usage with status 2.
out=$("$tool" --help) && grep -q '^usage: pcxlens-convert \[--no-dither\] IN OUT$' <<<"$out" &&
  grep -q -- '--no-dither' <<<"$out" || fail "--help: '$out'"
for args in "wide.png" "--sharpen wide.png x" "a b c"; do
  # shellcheck disable=SC2086
  "$tool" $args >/dev/null 2>&1
  [ $? -eq 2 ] || fail "'$args' is not wrong usage"
done

# A picture whose colour changes only from left to right, in more colours than 256: without
# dithering every column stays one colour; with it, colours are spread within columns.
convert -size 640x480 xc: -channel R -fx 'i/w' -channel G -fx '1-i/w' -channel B -fx '(7*i/w)%1' +channel ramp.png
PY=python3
python3 -c 'import PIL' 2>/dev/null || PY=/usr/bin/python3
columns() {
  "$PY" - "$1" <<'PY'
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB")
w, h = im.size
px = im.load()
print(sum(1 for x in range(w) if len({px[x, y] for y in range(h)}) > 1))
PY
}
timeout 120 "$tool" --no-dither ramp.png flat >/dev/null || fail "--no-dither did not convert"
timeout 120 "$tool" ramp.png dithered >/dev/null || fail "the ramp did not convert"
[ "$(columns flat.pcx)" = 0 ] || fail "--no-dither: $(columns flat.pcx) columns of several colours"
[ "$(columns dithered.pcx)" -gt 0 ] || fail "the default is not dithered: every column is one colour"

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "convert names: all checks passed"
