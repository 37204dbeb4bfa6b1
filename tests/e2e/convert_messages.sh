#!/usr/bin/env bash
# What the converter says, byte for byte: a name reaches the terminal only in a form that a
# shell reads back as the same name and that a terminal prints without acting on; a picture
# over ImageMagick's limits is called that, with the limit; a name is only a name, never
# ImageMagick's syntax; "-" reads standard input; --version. The viewer writes every name
# exactly as the converter does.
. "$(dirname "$0")/e2e.bash"
set +e  # every check runs; the failures are counted
tool="$PCX_SOURCE_DIR/tools/pcxlens-convert"
work=$WORK
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
convert_tool() { timeout 120 "$tool" "$@"; }
cd "$work" || die "no work folder"
convert -size 64x48 xc:'rgb(200,40,40)' red.png
convert -size 64x48 xc:'rgb(40,40,200)' blue.png

# Bytes a terminal acts on or shows out of order: C0 but the line's end, DEL, C1 (as UTF-8
# or as a raw byte), invalid UTF-8, the bidirectional controls. Prints what it found.
terminal_safe() {
  python3 -c '
import re, sys
data = open(sys.argv[1], "rb").read()
try:
    text = data.decode("utf-8")
except UnicodeDecodeError as e:
    sys.exit(f"not UTF-8 at byte {e.start}: {data[e.start:e.start + 4]!r}")
bad = re.findall("[\x00-\x09\x0b-\x1f\x7f-\x9f\u202a-\u202e\u2066-\u2069]", text)
sys.exit(f"raw {bad!r}" if bad else 0)' "$1"
}

# The name after the prefix and before the suffix (a pattern) of the one line in $1, read
# by bash, must be $2.
pasted_back() {
  local file=$1 name=$2 prefix=$3 suffix=$4 line word
  line=$(cat "$file")
  [ "$(wc -l <"$file")" = 1 ] || { echo "not one line: $line"; return 1; }
  word=${line#"$prefix"}
  # shellcheck disable=SC2295
  word=${word%$suffix}
  [ "$prefix$word" != "$line" ] || [ -z "$suffix" ] || { echo "the line is not '${prefix}NAME$suffix': $line"; return 1; }
  [[ "$line" == "$prefix"* ]] || { echo "the line does not begin with '$prefix': $line"; return 1; }
  eval "set -- $word" 2>/dev/null || { echo "bash cannot read $word"; return 1; }
  [ $# = 1 ] && [ "$1" = "$name" ] || { echo "bash reads $word as $(printf '%q ' "$@")"; return 1; }
}

# A name in every message: as the output of a good conversion, as an input that is not a
# picture, and as an unknown option.
# The viewer's way with the same names: its line after refusing a picture of that name.
start_display
"$PY" -c 'import sys; from PIL import Image; Image.new("P", (64, 64)).save(sys.argv[1], "PCX")' small.refused
viewer_word() {  # the name as the viewer writes it
  local line
  cp small.refused "$1"
  timeout 60 "$PCXLENS" "$1" </dev/null >/dev/null 2>err.txt
  line=$(grep -a '^pcxlens: ' err.txt | head -n 1)
  line=${line#pcxlens: }
  echo "${line%% is not a 320x200 PCX of 256 colours; *}"
}

# name (as bash's $'...') | shown as it is (raw), in quotes (quoted), or with escapes (esc)
while IFS='|' read -r spelled form; do
  eval "name=$spelled"
  rm -rf ./*.pcx ./*.tmp out
  # The output. A trailing dot keeps the converter from adding .pcx.
  convert_tool red.png "$name." >out 2>&1 || fail "$spelled as the output: $(cat out)"
  [ -s "$name." ] || fail "$spelled: not written under its own name"
  msg=$(terminal_safe out) || fail "$spelled as the output: $msg"
  msg=$(pasted_back out "$name." "pcxlens-convert: wrote " " (320x200, 256 colours, PCX version 5)") ||
    fail "$spelled as the output: $msg"
  if [ "$form" = raw ]; then
    grep -qF "$name" out || fail "$spelled, printable, is not shown as it is: $(cat out)"
  fi
  # The same name, as the viewer writes it (a DOS program: a backslash is a folder there).
  if [[ "$name" != *\\* ]]; then
    convert_tool red.png "$name.pcx" >out 2>&1 || fail "$spelled.pcx as the output: $(cat out)"
    line=$(cat out)
    word=${line#pcxlens-convert: wrote }
    word=${word% (320x200, 256 colours, PCX version 5)}
    viewer=$(viewer_word "$name.pcx")
    [ "$viewer" = "$word" ] || fail "$spelled.pcx: the viewer writes $viewer, the converter $word"
  fi
  # The input, not a picture.
  printf 'not a picture\n' >"$name"
  convert_tool "$name" out.pcx >out 2>&1 && fail "$spelled as the input: converted text"
  msg=$(terminal_safe out) || fail "$spelled as the input: $msg"
  msg=$(pasted_back out "$name" "pcxlens-convert: cannot read " " as a picture (*)") ||
    fail "$spelled as the input: $msg"
  rm -f -- "$name" "$name."
  # An option.
  convert_tool "-$name" a b 2>&1 | head -n 1 >out
  msg=$(terminal_safe out) || fail "$spelled as an option: $msg"
  msg=$(pasted_back out "-$name" "pcxlens-convert: unknown option " "") || fail "$spelled as an option: $msg"
done <<'TABLE'
$'\e]2;pwned\a-x.png'|esc
$'\e[2J'x|esc
$'tab\there'|esc
$'del\x7f'|esc
$'c1 \xc2\x9b31m'|esc
$'raw c1 \x9b31m'|esc
$'bad utf-8 \xff\xfe'|esc
$'overlong \xc0\xaf'|esc
$'cut \xe2\x82'|esc
$'new\nline'|esc
$'rlo \xe2\x80\xaegnp.exe'|esc
$'isolate \xe2\x81\xa6x\xe2\x81\xa9'|esc
$'quote \' and \\ with \e'|esc
$'été.png'|raw
$'it\'s a $(touch pwned) pic'|quoted
$'日本語 name'|raw
$'back\\slash'|raw
TABLE
[ ! -e pwned ] || fail "a name ran as a command when pasted back"

# Over ImageMagick's limits (16K pixels a side and 128 megapixels in Debian's policy): which
# limit, from PNG files written here, which ImageMagick itself would refuse to make.
python3 - <<'PY'
import struct, zlib
def png(name, w, h):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = (b"\0" + bytes((w + 7) // 8)) * h  # one bit a pixel, all black
    with open(name, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 1, 0, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(rows, 1)) + chunk(b"IEND", b""))
png("strip.png", 100000, 1)
png("tall.png", 10, 17000)
png("area.png", 12000, 12000)
PY
# shellcheck disable=SC2034 # the three are read through the table's eval
{
  width=$(identify -list resource | sed -n 's/^ *Width: *//p')
  height=$(identify -list resource | sed -n 's/^ *Height: *//p')
  area=$(identify -list resource | sed -n 's/^ *Area: *//p')
}
while IFS='|' read -r file said; do
  eval "said=\"$said\""
  out=$(convert_tool "$file" out.pcx 2>&1)
  rc=$?
  [ $rc = 1 ] || fail "$file: status $rc"
  [ "$out" = "pcxlens-convert: cannot read $file: the picture is too large for ImageMagick's limits, $said (set by its policy.xml)" ] ||
    fail "$file: said '$out'"
  [ ! -e out.pcx ] || fail "$file: wrote out.pcx"
done <<'TABLE'
strip.png|wider than its width limit of $width
tall.png|taller than its height limit of $height
area.png|12000x12000 pixels, over its area limit of $area
TABLE
rm -f strip.png tall.png area.png

# A picture cut short: the reader's reason, not ImageMagick's last word ("no images defined").
convert -size 300x200 gradient:red-blue -swirl 90 whole.png
head -c "$(($(stat -c %s whole.png) / 2))" whole.png >cut.png
out=$(convert_tool cut.png out.pcx 2>&1)
[[ "$out" == "pcxlens-convert: cannot read cut.png as a picture (cut short or damaged: "*")" ]] ||
  fail "a cut PNG: said '$out'"
rm -f whole.png cut.png

# Names that are ImageMagick's syntax are the files of those names: each is blue, and red is
# what the syntax would read (the frame, the format prefix, the pattern).
cp red.png y.png
cp red.png z
cp red.png a1.png
echo y.png >list
for name in 'y.png[0]' 'y.png[1x1+0+0]' 'png:z' 'a*.png' 'a%d.png' '@list'; do
  cp blue.png "$name"
  out=$(convert_tool "$name" out.pcx 2>&1) || { fail "$name: $out"; continue; }
  colour=$(convert out.pcx -format '%[pixel:p{32,100}]' info:)
  case $colour in
  *'(4'[0-9],4[0-9],1[89][0-9]')' | *'(4'[0-9],4[0-9],2[0-9][0-9]')') ;;
  *) fail "$name: the picture read is $colour, not the blue file of that name" ;;
  esac
  rm -f -- "$name" out.pcx
done

# "-": the picture from standard input, the same PCX as from the file.
convert_tool red.png from-file.pcx >/dev/null || fail "red.png did not convert"
convert_tool - from-stdin.pcx <red.png >out 2>&1 || fail "'-' as the input: $(cat out)"
cmp -s from-file.pcx from-stdin.pcx || fail "'-' as the input: not the PCX of the file"
convert_tool - - <red.png >both.pcx 2>out || fail "'- -': $(cat out)"
cmp -s from-file.pcx both.pcx || fail "'- -': not the PCX of the file"
out=$(convert_tool - x.pcx </dev/null 2>&1) && fail "an empty standard input converted"
[ "$out" = "pcxlens-convert: cannot read standard input as a picture" ] ||
  [[ "$out" == "pcxlens-convert: cannot read standard input as a picture ("* ]] || fail "empty standard input: '$out'"

# --version: the project's version, status 0; unwritable, status 1.
version=$(sed -n 's/^project(pcxlens VERSION \([0-9.]*\).*/\1/p' "$PCX_SOURCE_DIR/CMakeLists.txt")
out=$("$tool" --version) && [ "$out" = "pcxlens-convert $version" ] || fail "--version: '$out'"
for option in --version --help; do
  "$tool" $option >/dev/full 2>/dev/null
  rc=$?
  [ $rc = 1 ] || fail "$option to /dev/full: status $rc, not 1"
done

if [ "$failures" -ne 0 ]; then
  die "$failures checks failed"
fi
echo "convert messages: all checks passed"
