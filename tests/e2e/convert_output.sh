#!/usr/bin/env bash
# The file the converter writes: its permissions follow the umask, as any new file's do,
# whether it is new or replaces one; and the same picture gives the same bytes from run to
# run, with black as colour 0, so that a letterbox is colour 0 as on the PC.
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
convert -size 64x48 xc:'rgb(200,40,40)' red.png

# umask | mode of a new file | mode of a file that replaces one of mode 600
while IFS='|' read -r mask mode; do
  rm -f new.pcx old.pcx
  : >old.pcx
  chmod 600 old.pcx
  for out in new.pcx old.pcx; do
    msg=$( (umask "$mask" && timeout 120 "$tool" red.png "$out") 2>&1) || fail "umask $mask: $msg"
    got=$(stat -c %a "$out")
    [ "$got" = "$mode" ] || fail "umask $mask: $out has mode $got, not $mode"
  done
done <<'TABLE'
022|644
077|600
002|664
027|640
TABLE

# The palette and the indices as a PCX has them: colour 0, then the index of pixel (x,y).
colour0() { python3 -c 'import sys; d = open(sys.argv[1], "rb").read(); print(*d[-768:-765], sep=",")' "$1"; }
index_at() {  # file x y
  python3 - "$@" <<'PY'
import sys
d = open(sys.argv[1], "rb").read()
x, y = int(sys.argv[2]), int(sys.argv[3])
pos, rows = 128, []
while len(rows) <= y:
    row = bytearray()
    while len(row) < 320:
        c = d[pos]
        pos += 1
        if c >= 0xC0:
            row += bytes((d[pos],)) * (c - 0xC0)
            pos += 1
        else:
            row.append(c)
    rows.append(row)
print(rows[y][x])
PY
}

# A photo-like picture of many colours, tall, so that black bars stand left and right.
convert -seed 7 -size 200x300 plasma:fractal -blur 0x1 tall.png 2>/dev/null ||
  convert -size 200x300 gradient:yellow-purple -swirl 300 tall.png
# Run by run, whatever order Python's sets and dicts happen to take in each process.
for seed in 0 1 2 3 4; do
  PYTHONHASHSEED=$seed timeout 120 "$tool" tall.png "run$seed.pcx" >/dev/null 2>&1 ||
    fail "run with hash seed $seed did not convert"
done
for seed in 1 2 3 4; do
  cmp -s run0.pcx "run$seed.pcx" || fail "run $seed differs from run 0"
done
[ "$(colour0 run0.pcx)" = "0,0,0" ] || fail "colour 0 is $(colour0 run0.pcx), not black"
[ "$(index_at run0.pcx 5 100)" = 0 ] || fail "the letterbox is colour $(index_at run0.pcx 5 100), not 0"
[ "$(index_at run0.pcx 314 100)" = 0 ] || fail "the right bar is colour $(index_at run0.pcx 314 100), not 0"

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "convert output: all checks passed"
