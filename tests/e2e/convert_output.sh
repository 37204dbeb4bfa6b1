#!/usr/bin/env bash
# The file the converter writes: a new one gets the permissions the umask leaves, and one
# replaced with --force keeps its own; an existing file is never replaced, nor a symbolic
# link followed, without --force; a name that is not a plain file (/dev/stdout, a device, a
# FIFO) is written as it is; and the same picture gives the same bytes from run to run,
# with black as colour 0, so that a letterbox is colour 0 as on the PC.
. "$(dirname "$0")/checks.bash"
tool="$PCX_SOURCE_DIR/tools/pcxlens-convert"
cd "$work" || exit 1
convert -size 64x48 xc:'rgb(200,40,40)' red.png

is_pcx() { [ "$(head -c 2 "$1" | od -An -tx1 | tr -d ' ')" = 0a05 ]; }

# umask | mode of a new file | mode of the file --force replaces | mode it keeps
while IFS='|' read -r mask mode old kept; do
  rm -f new.pcx old.pcx
  : >old.pcx
  chmod "$old" old.pcx
  msg=$( (umask "$mask" && timeout 120 "$tool" red.png new.pcx && timeout 120 "$tool" --force red.png old.pcx) 2>&1) ||
    fail "umask $mask: $msg"
  got=$(stat -c %a new.pcx)
  [ "$got" = "$mode" ] || fail "umask $mask: a new file has mode $got, not $mode"
  got=$(stat -c %a old.pcx)
  [ "$got" = "$kept" ] || fail "umask $mask: the replaced file of mode $old has mode $got, not $kept"
  is_pcx old.pcx || fail "umask $mask: --force did not replace old.pcx"
done <<'TABLE'
022|644|600|600
077|600|644|644
002|664|444|444
027|640|640|640
TABLE

# What is at the output's place before. A link points out of the folder, into another.
mkdir elsewhere
place() {
  rm -rf out.pcx out.png pipe ./*.pcx.* elsewhere/*
  case $1 in
  file) printf 'previous\n' >out.pcx ;;
  read-only) printf 'previous\n' >out.pcx && chmod 444 out.pcx ;;
  png) printf 'previous\n' >out.png ;;
  link) printf 'previous\n' >elsewhere/target.pcx && ln -s elsewhere/target.pcx out.pcx ;;
  dangling) ln -s elsewhere/target.pcx out.pcx ;;
  fifo) mkfifo pipe ;;
  esac
}
# A reader for the FIFO, started before the converter opens it; its bytes go to fifo.read.
read_fifo() { timeout 120 cat pipe >fifo.read & }
# before | options and output | status | what it says (a pattern) | then: what holds
while IFS='|' read -r before args status said after; do
  place "$before"
  [ "$before" != fifo ] || read_fifo
  # shellcheck disable=SC2086
  out=$(timeout 120 "$tool" red.png $args 2>&1)
  rc=$?
  wait
  [ "$rc" = "$status" ] || fail "$before, $args: status $rc, not $status ($out)"
  # shellcheck disable=SC2053
  [[ "$out" == $said ]] || fail "$before, $args: said '$out', not '$said'"
  case $after in
  kept) [ "$(cat out.pcx)" = previous ] || fail "$before, $args: out.pcx was changed" ;;
  kept444) [ "$(cat out.pcx)" = previous ] && [ "$(stat -c %a out.pcx)" = 444 ] || fail "$before, $args: out.pcx was changed" ;;
  png-kept) [ "$(cat out.png)" = previous ] || fail "$before, $args: out.png was changed" ;;
  replaced) [ ! -L out.pcx ] && is_pcx out.pcx || fail "$before, $args: out.pcx is not the picture" ;;
  link-kept) [ -L out.pcx ] && [ "$(cat elsewhere/target.pcx)" = previous ] || fail "$before, $args: the link or its target changed" ;;
  link-followed) [ -L out.pcx ] && is_pcx elsewhere/target.pcx || fail "$before, $args: the picture is not where the link points" ;;
  nothing) [ ! -e elsewhere/target.pcx ] || fail "$before, $args: wrote where the link points" ;;
  fifo) cmp -s fifo.read new.pcx && [ ! -e pipe.pcx ] && [ -p pipe ] || fail "$before, $args: the FIFO did not get the picture" ;;
  esac
  [ -z "$(find . -name '.*.tmp')" ] || fail "$before, $args: left $(find . -name '.*.tmp')"
done <<'TABLE'
file|out.pcx|1|pcxlens-convert: out.pcx exists; --force replaces it|kept
read-only|out|1|pcxlens-convert: out.pcx exists; --force replaces it|kept444
png|out.png|1|pcxlens-convert: out.png exists; --force replaces it|png-kept
file|-f out.pcx|0|pcxlens-convert: wrote out.pcx (*)|replaced
read-only|--force out|0|pcxlens-convert: wrote out.pcx (*)|replaced
link|out.pcx|1|pcxlens-convert: out.pcx is a symbolic link to */elsewhere/target.pcx; --force writes the picture there|link-kept
link|--force out.pcx|0|pcxlens-convert: wrote out.pcx (*)|link-followed
dangling|out|1|pcxlens-convert: out.pcx is a symbolic link to */elsewhere/target.pcx; --force writes the picture there|nothing
dangling|-f out|0|pcxlens-convert: wrote out.pcx (*)|link-followed
fifo|pipe|0|pcxlens-convert: wrote pipe (*)|fifo
-|/dev/full|1|pcxlens-convert: cannot write /dev/full: No space left on device|-
-|/dev/null|0|pcxlens-convert: wrote /dev/null (*)|-
TABLE
# A name of a device gets no .pcx: none appears beside it.
for device in /dev/full /dev/null /dev/stdout; do
  [ ! -e "$device.pcx" ] || fail "wrote $device.pcx"
done

# /dev/stdout is standard output, as "-" is: the picture alone, whatever it is.
timeout 120 "$tool" red.png /dev/stdout >stdout.pcx 2>err.txt || fail "/dev/stdout: $(cat err.txt)"
cmp -s stdout.pcx new.pcx || fail "/dev/stdout: not the picture alone on standard output"
timeout 120 "$tool" red.png /dev/stdout 2>err.txt | cmp -s - new.pcx || fail "/dev/stdout, a pipe: not the picture alone"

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

verdict "convert output: all checks passed"
