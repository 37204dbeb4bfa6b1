#!/usr/bin/env bash
# The converter names its output as the viewer looks it up, writes to standard output with
# "-", answers --help, and dithers as --dither and --no-dither say.
. "$(dirname "$0")/checks.bash"
tool="$PCX_SOURCE_DIR/tools/pcxlens-convert"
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
out=$("$tool" --help) && grep -q '^usage: pcxlens-convert \[OPTION\]... IN OUT$' <<<"$out" &&
  grep -q -- '--no-dither' <<<"$out" || fail "--help: '$out'"
for args in "wide.png" "--sharpen wide.png x" "a b c" "--dither=2 wide.png x" "--dither=some wide.png x" "--output-dir"; do
  # shellcheck disable=SC2086
  "$tool" $args >/dev/null 2>&1
  [ $? -eq 2 ] || fail "'$args' is not wrong usage"
done

# A picture whose colour changes only from left to right, in more colours than 256: without
# dithering every column stays one colour; with it, colours are spread within columns.
# options | columns of several colours: none, or some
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
while IFS='|' read -r options spread; do
  rm -f ramp.pcx
  timeout 120 "$tool" "$options" ramp.png ramp.pcx >/dev/null || fail "$options did not convert"
  got=$(columns ramp.pcx)
  case $spread in
  none) [ "$got" = 0 ] || fail "$options: $got columns of several colours" ;;
  some) [ "$got" -gt 0 ] || fail "$options: not dithered, every column is one colour" ;;
  esac
done <<'TABLE'
--no-dither|none
--dither=0|none
--dither=1|some
--dither=0.5|some
TABLE

verdict "convert names: all checks passed"
