#!/usr/bin/env bash
# pcxlens-convert on pictures written by ImageMagick: the results have the one PCX layout
# the viewer takes, keep their aspect ratio on black, and open in the real viewer under
# Xvfb; and every failure says why, exits non-zero and leaves nothing behind.
. "$(dirname "$0")/e2e.bash"
set +e  # every check runs; the failures are counted
tool="$PCX_SOURCE_DIR/tools/pcxlens-convert"
work=$WORK
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
tool_env=()  # variables for the converter's environment
convert_tool() { timeout 120 env "${tool_env[@]}" "$tool" "$@"; }

# The header fields the viewer tests and the palette marker, read here byte by byte.
check_header() {
  python3 - "$1" <<'PY'
import struct, sys
d = open(sys.argv[1], "rb").read()
if len(d) < 128 + 769:
    sys.exit(f"{sys.argv[1]}: only {len(d)} bytes")
xmin, ymin, xmax, ymax = struct.unpack_from("<4H", d, 4)
got = dict(manufacturer=d[0], version=d[1], encoding=d[2], bits=d[3], xmin=xmin, ymin=ymin,
           xmax=xmax, ymax=ymax, planes=d[65], marker=d[-769])
want = dict(manufacturer=10, version=5, encoding=1, bits=8, xmin=0, ymin=0,
            xmax=319, ymax=199, planes=1, marker=12)
bad = [f"{k} {got[k]} (want {want[k]})" for k in want if got[k] != want[k]]
if bad:
    sys.exit(f"{sys.argv[1]}: " + ", ".join(bad))
PY
}

# Pixel x,y of a PCX as ImageMagick's own reader sees it, as "r,g,b" in 8 bits.
pixel() {
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r+.5)],%[fx:int(255*p{$2,$3}.g+.5)],%[fx:int(255*p{$2,$3}.b+.5)]" info:
}

# Inputs of three formats and shapes. Each is one colour with no black in it, so black
# in the result can only be the letterbox. Fitted into the 320x240 square pixels of the
# 4:3 screen, then squeezed to 320x200:
#   640x480 PNG  -> the whole picture, no letterbox;
#   200x300 JPEG -> 160x200, bars of 80 columns left and right;
#   300x100 GIF  -> 320x89, bars of 55 rows above and below; two frames, the first is used.
convert -size 640x480 xc:'rgb(200,40,40)' "$work/wide.png"
convert -size 200x300 xc:'rgb(40,40,200)' -quality 95 "$work/tall.jpg"
convert -size 300x100 xc:'rgb(0,160,0)' -size 300x100 xc:'rgb(250,250,0)' "$work/anim.gif"

# input | output | a letterbox pixel (- for none) | a picture pixel | its colour, within 8 per channel
while IFS='|' read -r input output bx by px py colour; do
  if ! out=$(convert_tool "$work/$input" "$work/$output" 2>&1); then
    fail "$input: $out"
    continue
  fi
  msg=$(check_header "$work/$output" 2>&1) || fail "$msg"
  if [ "$bx" != - ]; then
    [ "$(pixel "$work/$output" "$bx" "$by")" = "0,0,0" ] || fail "$input: ($bx,$by) is not the black letterbox"
  fi
  got=$(pixel "$work/$output" "$px" "$py")
  python3 -c 'import sys; a, b = (list(map(int, s.split(","))) for s in sys.argv[1:]); sys.exit(max(abs(x - y) for x, y in zip(a, b)) > 8)' \
    "$got" "$colour" || fail "$input: ($px,$py) is $got, not about $colour"
done <<'TABLE'
wide.png|wide.pcx|-|-|2|2|200,40,40
tall.jpg|tall.pcx|70|100|90|100|40,40,200
anim.gif|anim.pcx|160|45|160|65|0,160,0
TABLE

# Each result opens in the viewer: the window shows it, and Escape ends it with status 0.
start_display
check() { "$PY" "$E2E_DIR/shot.py" "$@"; }
# picture | pixels away from the first lens in the middle
while IFS='|' read -r picture points; do
  start_viewer "$work/$picture"
  # shellcheck disable=SC2086
  if shot_until "$work/$picture.png" check shows "$work/$picture" $points; then
    xdotool windowfocus --sync "$WIN"
    xdotool key Escape
    wait_exit "$PID" 30
    [ "$RC" = 0 ] || fail "$picture: the viewer ended with status $RC: $(cat "$work/err.txt")"
  else
    fail "$picture: the window does not show it"
  fi
done <<'TABLE'
wide.pcx|300,20 20,180
tall.pcx|100,30 220,170
anim.pcx|300,130 20,60
TABLE

# Failures: the message, status 1, and no file or temporary file left behind.
leftovers() { find "$1" -name '.*.tmp' -o -name 'out.pcx'; }
expect_refusal() {  # message, directory to stay clean, converter arguments...
  local message=$1 dir=$2 out rc
  shift 2
  out=$(convert_tool "$@" 2>&1)
  rc=$?
  [ "$rc" -eq 1 ] || fail "pcxlens-convert $*: status $rc, not 1"
  grep -qF "$message" <<<"$out" || fail "pcxlens-convert $*: said '$out', not '$message'"
  [ -z "$(leftovers "$dir")" ] || fail "pcxlens-convert $*: left $(leftovers "$dir")"
}
mkdir "$work/f"
expect_refusal "cannot read $work/f/missing.png: no such file" "$work/f" "$work/f/missing.png" "$work/f/out.pcx"
expect_refusal "cannot write $work/f/no-such-dir/out.pcx:" "$work/f" "$work/wide.png" "$work/f/no-such-dir/out.pcx"
expect_refusal "cannot write $work/f: it is a directory" "$work/f" "$work/wide.png" "$work/f"
printf 'not a picture\n' >"$work/f/text.png"
expect_refusal "cannot read $work/f/text.png as a picture" "$work/f" "$work/f/text.png" "$work/f/out.pcx"
rm "$work/f/text.png"

# An existing output survives a failed conversion untouched, even with --force.
printf 'previous\n' >"$work/f/keep.pcx"
printf 'not a picture\n' >"$work/f/text.png"
expect_refusal "as a picture" "$work/f" --force "$work/f/text.png" "$work/f/keep.pcx"
[ "$(cat "$work/f/keep.pcx")" = previous ] || fail "a failed conversion changed the existing output"
rm "$work/f/text.png" "$work/f/keep.pcx"

# The input is never overwritten, whatever name the output gives it.
cp "$work/wide.png" "$work/f/in.png"
ln -s in.png "$work/f/link.pcx"
ln "$work/f/in.png" "$work/f/hard.pcx"
sum=$(md5sum <"$work/f/in.png")
for same in "$work/f/in.png" "$work/f/../f/in.png" "$work/f/link.pcx" "$work/f/hard.pcx"; do
  expect_refusal "is the input picture itself" "$work/f" "$work/f/in.png" "$same"
done
[ "$(md5sum <"$work/f/in.png")" = "$sum" ] || fail "the input was changed"
(cd "$work/f" && expect_refusal "is the input picture itself" . in.png ./in.png)

# Without ImageMagick on the PATH: a message that names it.
mkdir "$work/bin"
ln -s "$(python3 -c 'import sys; print(sys.executable)')" "$work/bin/python3"
tool_env=(PATH="$work/bin")
expect_refusal "ImageMagick is not installed" "$work/f" "$work/wide.png" "$work/f/out.pcx"
# With ImageMagick but without pngquant: a message that names it.
ln -s "$(command -v convert)" "$work/bin/convert"
expect_refusal "pngquant is not installed ('pngquant' was not found); on Debian: apt-get install pngquant" \
  "$work/f" "$work/wide.png" "$work/f/out.pcx"
tool_env=()

# Wrong usage: the usage text and status 2.
out=$(convert_tool "$work/wide.png" 2>&1)
[ $? -eq 2 ] && grep -q "^usage: pcxlens-convert " <<<"$out" || fail "one argument: '$out'"

if [ "$failures" -ne 0 ]; then
  die "$failures checks failed"
fi
echo "convert: all checks passed"
