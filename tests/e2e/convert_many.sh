#!/usr/bin/env bash
# --output-dir DIR PICTURE...: each picture into DIR/NAME.pcx, the same file as converted
# alone; one line for each picture, in the order given; a picture that fails is said and
# the others are still written; the exit status is 1 when any failed.
. "$(dirname "$0")/checks.bash"
tool="$PCX_SOURCE_DIR/tools/pcxlens-convert"
cd "$work" || exit 1
mkdir in out
convert -size 64x48 xc:'rgb(200,40,40)' in/red.png
convert -size 48x64 xc:'rgb(40,40,200)' -quality 95 in/blue.jpg
convert -seed 3 -size 200x120 plasma:fractal in/plasma.gif 2>/dev/null || convert -size 200x120 gradient:red-blue in/plasma.gif
convert -size 64x48 xc:'rgb(0,160,0)' "in/it's green.bmp"
printf 'not a picture\n' >in/text.png
cp in/red.png in/again.png
cp in/red.png in/red.gif  # a second red: the same output name as red.png
printf 'previous\n' >out/again.pcx

out=$(timeout 300 "$tool" --output-dir out in/red.png in/text.png in/blue.jpg in/missing.png \
  "in/it's green.bmp" in/again.png in/red.gif in/plasma.gif - 2>err.txt >said.txt)
rc=$?
[ "$rc" = 1 ] || fail "with failures among them: status $rc, not 1"
# Each line as written, in the order given: written ones on standard output, the others on
# standard error.
expected_out="pcxlens-convert: wrote out/red.pcx (320x200, 256 colours, PCX version 5)
pcxlens-convert: wrote out/blue.pcx (320x200, 256 colours, PCX version 5)
pcxlens-convert: wrote 'out/it'\\''s green.pcx' (320x200, 256 colours, PCX version 5)
pcxlens-convert: wrote out/plasma.pcx (320x200, 256 colours, PCX version 5)"
[ "$(cat said.txt)" = "$expected_out" ] || fail "standard output: $(cat said.txt)"
# shellcheck disable=SC2016
while IFS= read -r line; do
  grep -qxF -- "$line" err.txt || fail "standard error does not say '$line': $(cat err.txt)"
done <<'LINES'
pcxlens-convert: cannot read in/missing.png: no such file
pcxlens-convert: out/again.pcx exists; --force replaces it
pcxlens-convert: cannot write out/red.pcx: it is the output of in/red.png too
pcxlens-convert: standard input has no name to convert into a folder; convert it alone, as pcxlens-convert - OUT
LINES
grep -q '^pcxlens-convert: cannot read in/text.png as a picture' err.txt || fail "text.png: $(cat err.txt)"
[ "$(wc -l <err.txt)" = 5 ] || fail "not one line for each failed picture: $(cat err.txt)"
[ -z "$out" ] || fail "said more: $out"

# What was written is what a conversion of each alone writes; nothing else is there.
for name in red blue "it's green" plasma; do
  source=$(find in -name "$name.*" | head -n 1)
  timeout 120 "$tool" "$source" "alone.pcx" >/dev/null || fail "$source did not convert alone"
  cmp -s alone.pcx "out/$name.pcx" || fail "out/$name.pcx is not what $source converts to alone"
  rm -f alone.pcx
done
[ "$(cat out/again.pcx)" = previous ] || fail "out/again.pcx was replaced without --force"
listing=$(cd out && ls -A | tr '\n' '/')
[ "$listing" = "again.pcx/blue.pcx/it's green.pcx/plasma.pcx/red.pcx/" ] || fail "out holds $listing"

# --force replaces, and all written: status 0.
out=$(timeout 300 "$tool" -f -o out in/again.png in/red.png 2>&1) || fail "--force: $out"
cmp -s out/again.pcx out/red.pcx || fail "--force: out/again.pcx not replaced"

# A folder that is not there: one line, status 1, nothing converted.
out=$(timeout 120 "$tool" --output-dir=nowhere in/red.png 2>&1)
rc=$?
[ "$rc" = 1 ] && [ "$out" = "pcxlens-convert: cannot write into nowhere: no such folder" ] ||
  fail "a missing folder: status $rc, said '$out'"

verdict "convert many: all checks passed"
