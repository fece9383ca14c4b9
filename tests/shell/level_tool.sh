#!/usr/bin/env bash
# The level tool: every bundled level survives encode and decode unchanged,
# --seed makes encode repeatable, a file the game refuses is refused with the
# game's own message, and a malformed text level names its line.
# Arguments: the game executable (the tool is built beside it), tests/.
set -uo pipefail
tool="$(dirname "$1")/morvantile-level"
levels="$2/../levels"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Runs the tool; the exit status goes to $status, stderr to $work/err.
run() { "$tool" "$@" >"$work/out" 2>"$work/err"; status=$?; }

# Expects a non-zero exit and the message on stderr.
refused() {
  local message=$1; shift
  run "$@"
  [ "$status" -ne 0 ] || fail "$* succeeded"
  grep -qF -- "$message" "$work/err" || fail "$*: expected '$message', got '$(cat "$work/err")'"
}

for level in "$levels"/LEVEL*.txt; do
  name=$(basename "$level" .txt)
  run encode "$level" "$work/$name.MVT" || true
  [ "$status" -eq 0 ] || fail "encode $name: $(cat "$work/err")"
  run decode "$work/$name.MVT"
  [ "$status" -eq 0 ] || fail "decode $name: $(cat "$work/err")"
  cmp -s "$work/out" "$level" || fail "decode of encoded $name differs from the text level"
done

# --seed fixes the key seed; without it two encodings differ (unless the
# seeds happen to agree: try a few times).
run encode "$levels/LEVEL1.txt" "$work/a.MVT" --seed 7
run encode "$levels/LEVEL1.txt" "$work/b.MVT" --seed 7
cmp -s "$work/a.MVT" "$work/b.MVT" || fail "--seed 7 twice gave different files"
differ=no
for _ in 1 2 3 4; do
  run encode "$levels/LEVEL1.txt" "$work/c.MVT"
  cmp -s "$work/a.MVT" "$work/c.MVT" || differ=yes
done
[ "$differ" = yes ] || fail "encodings without --seed never differed"

# The emptiest level (empty interior, the start on the first cell, no
# title) is padded to the smallest loadable size, the same for the same seed.
{ echo "initial-square: 2 2"; echo "grid:"; printf '%-40s\n' "*"; for _ in $(seq 27); do printf '%40s\n' ""; done; } >"$work/empty.txt"
run encode "$work/empty.txt" "$work/empty.MVT" --seed 4
[ "$status" -eq 0 ] || fail "encode of the emptiest level: $(cat "$work/err")"
[ "$(stat -c %s "$work/empty.MVT")" -eq 31 ] || fail "the emptiest level is $(stat -c %s "$work/empty.MVT") bytes, not 31"
run decode "$work/empty.MVT"
[ "$status" -eq 0 ] || fail "decode of the emptiest level: $(cat "$work/err")"
grep -qx 'initial-square: 2 2' "$work/out" || fail "the emptiest level decoded to something else"
run encode "$work/empty.txt" "$work/empty2.MVT" --seed 4
cmp -s "$work/empty.MVT" "$work/empty2.MVT" || fail "--seed 4 twice padded the emptiest level differently"

refused "File doesn't exist!" decode "$work/NONE.MVT"
# What is there but no file is named for what it is.
refused "is a pipe or a device, not a file" solve /dev/zero
refused "is a pipe or a device, not a file" decode /dev/zero
refused "is a folder, not a file" decode "$work"
head -c 30 "$work/a.MVT" >"$work/short.MVT"
refused "File size doesn't match!" decode "$work/short.MVT"
cp "$work/a.MVT" "$work/bad.MVT"
size=$(stat -c %s "$work/bad.MVT")
# Flip a bit of the checksum's low byte (the third byte from the end).
byte=$(od -An -tu1 -j $((size - 3)) -N1 "$work/bad.MVT" | tr -d ' ')
printf "$(printf '\\%03o' $((byte ^ 1)))" | dd of="$work/bad.MVT" bs=1 seek=$((size - 3)) conv=notrunc 2>/dev/null
cmp -s "$work/a.MVT" "$work/bad.MVT" && fail "the checksum byte was not changed"
refused "Sorry, the world file is corrupted!" decode "$work/bad.MVT"

{ head -n 12 "$levels/LEVEL1.txt"; echo "WWW"; tail -n +14 "$levels/LEVEL1.txt"; } >"$work/broken.txt"
refused "broken.txt: line 13: grid row 4 has 3 characters, 40 are needed" encode "$work/broken.txt" "$work/x.MVT"
[ ! -e "$work/x.MVT" ] || fail "a malformed text level still wrote a world file"
refused "Can't write to file!" encode "$levels/LEVEL1.txt" "$work/no-such-folder/x.MVT"
# render: a 640 x 480 PNG; the text level and its world file give the same
# picture for the same seed; a refused file is refused with its message.
run render "$levels/LEVEL1.txt" "$work/a.png" --seed 3
[ "$status" -eq 0 ] || fail "render: $(cat "$work/err")"
[ "$(od -An -tx1 -j 16 -N 8 "$work/a.png" | tr -d ' \n')" = "00000280000001e0" ] || fail "render did not write a 640 x 480 PNG"
run render "$work/a.MVT" "$work/b.png" --seed 3
cmp -s "$work/a.png" "$work/b.png" || fail "the world file renders differently from its text level"
refused "Sorry, the world file is corrupted!" render "$work/bad.MVT" "$work/c.png"
refused "cannot write the picture" render "$levels/LEVEL1.txt" "$work/no-such-folder/c.png"

# A path with control characters is shown with them escaped (\x1b), never
# handed to the terminal as it is, whichever command names it.
esc=$'\e[31m'
cp "$work/a.MVT" "$work/$esc.MVT"
mkdir "$work/$esc.HS"
{ echo "grid:"; for _ in $(seq 28); do printf '%40s\n' ""; done; } >"$work/$esc.txt"
for command in "decode|$work/$esc.txt.MVT" "replay|$work/$esc.mvr" "scores|$work/$esc.MVT" "solve|$work/$esc.txt" \
               "solve|$levels/LEVEL1.txt|--replay|$work/no-such-folder/$esc.mvr"; do
  IFS='|' read -ra words <<<"$command"
  run "${words[@]}"
  shown="${words[0]} ${words[*]:1}"
  [ "$status" -ne 0 ] || fail "$shown succeeded"
  grep -qF '\x1b[31m' "$work/err" || fail "${shown//$esc/ESC}: the path is not shown escaped: '$(cat -v "$work/err")'"
  ! grep -q $'\e' "$work/err" || fail "${shown//$esc/ESC}: an escape character reached the terminal: '$(cat -v "$work/err")'"
done

run bogus
[ "$status" -eq 2 ] || fail "an unknown command gave status $status, not 2"
# A seed out of range is a bad command line that gives the range.
run encode "$levels/LEVEL1.txt" "$work/seed.MVT" --seed 4294967296
[ "$status" -eq 2 ] && grep -qF -- "--seed needs a whole number from 0 to 4294967295" "$work/err" ||
  fail "encode --seed 4294967296: status $status, '$(cat "$work/err")'"

[ "$failures" -eq 0 ] && echo "level tool: all checks passed"
exit $((failures > 0))
