#!/usr/bin/env bash
# The level tool's solve and check: a proven best at most the score found by
# hand, its replay confirmed by the game, each phase listed; a click and one
# key that win where the keys alone cannot, in check and in the game; the exit
# statuses for a refused file (1), a bad command line (2) and a level with no
# solution (3); a level with no exit answered at once; and an open room too
# big to prove stops within its budget with its best so far and within its
# memory.
# Arguments: the game executable (the level tool is built beside it), tests/.
set -uo pipefail
tool="$(dirname "$1")/morvantile-level"
root="$2/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A text level: the header lines, then rows drawn at the top left, the rest
# of the 28 rows of 40 cells filled with fill.
level() {
  local header=$1 fill=$2; shift 2
  printf '%s\ngrid:\n' "$header"
  local n=0
  for row in "$@"; do printf '%-40s\n' "$row" | tr ' ' '@' | sed "s/@/ /g"; n=$((n + 1)); done
  while [ $n -lt 28 ]; do printf "%40s\n" "" | tr ' ' "$fill"; n=$((n + 1)); done
}

out=$("$tool" solve "$root/levels/earlier/set2/LEVEL1.txt" --key-gap 0 --replay "$work/best.mvr"); status=$?
[ $status -eq 0 ] || fail "solve LEVEL1: status $status"
grep -qx "proven: yes" <<<"$out" || fail "LEVEL1 is not proven: $out"
best=$(echo "$out" | sed -n 's/^best: \([0-9]*\) .*/\1/p')
[ -n "$best" ] && [ "$best" -le 20 ] || fail "LEVEL1's best '$best' is above the 20 found by hand"
[ "$(echo "$out" | grep -c '^phase [0-3]: ')" -eq 4 ] || fail "not every phase is listed: $out"
grep -q "^confirmed: the game plays the solution to $best$" <<<"$out" || fail "no confirmation: $out"
"$tool" replay "$work/best.mvr" >"$work/replay.out" || fail "the written replay does not give its result: $(cat "$work/replay.out")"

out=$("$tool" check "$root/levels/earlier/set2/LEVEL1.txt" --seconds 10); status=$?
[ $status -eq 0 ] || fail "check LEVEL1: status $status"
for line in "with no key:" "par: " "best, key gap 40 ms: " "best, a key at every tick: " "without barricade: " "tightest placement: "; do
  grep -q "^$line" <<<"$out" || fail "check says nothing of '$line': $out"
done

printf 'V201 not a world' >"$work/BAD.MVT"
"$tool" solve "$work/BAD.MVT" >/dev/null 2>"$work/err"; status=$?
[ $status -eq 1 ] || fail "a refused file: status $status"
grep -q "Sorry, the world file is corrupted!\|File size doesn't match!" "$work/err" || fail "no message for a refused file: $(cat "$work/err")"

# Bad command lines: status 2 and a message that gives the range.
while IFS='|' read -r args message; do
  # shellcheck disable=SC2086
  "$tool" solve "$root/levels/earlier/set2/LEVEL1.txt" $args >/dev/null 2>"$work/err"; status=$?
  [ $status -eq 2 ] || fail "solve $args: status $status"
  grep -qF -- "$message" "$work/err" || fail "solve $args: '$(cat "$work/err")', expected '$message'"
done <<'END'
--key-gap fast|--key-gap needs milliseconds, 0 to 10000
--without ladder|--without needs antigravity, barricade or bridge
--seconds 86401|--seconds needs a number of seconds above 0, at most 86400
--seconds 0|above 0, at most 86400
--memory 8796093022208|--memory needs megabytes, 16 to 16777216
--memory 9223372036854775807|--memory needs megabytes, 16 to 16777216
--memory 15|--memory needs megabytes, 16 to 16777216
END

# The cells the tool names are the World Builder's: First Roll's barricade
# goes where the marker starts, and the builder's read-out on that cell
# (F10 puts the cursor there; Right and Left bring the read-out back to it)
# says the same.
"$tool" encode "$root/levels/LEVEL1.txt" "$work/LEVEL1.MVT" --seed 1
echo 'L Enter C F10 Right Left' >"$work/readout.keys"
XDG_CONFIG_HOME="$work" "$(dirname "$1")/morvantile" /EDITOR --script "$work/readout.keys" --data-dir "$work" \
  --text-log "$work/readout.log" >/dev/null
readout=$(awk -F'\t' '$1 == 480 && $2 == 8 { cell = $4 } END { print cell }' "$work/readout.log")
out=$("$tool" solve "$root/levels/LEVEL1.txt")
grep -qx "command: barricade placed at $readout, tick 0" <<<"$out" ||
  fail "the tool's cell is not the builder's read-out '$readout': $(echo "$out" | grep '^command')"
# One spelling for the time units, as in a replay file.
grep -q '^time-units: [0-9]*$' <<<"$out" || fail "solve does not say time-units: $out"

# The ball drops onto thorns at once: no run can be saved.
level "stock: 0 0 0" W " *" " T" >"$work/thorns.txt"
out=$("$tool" solve "$work/thorns.txt"); status=$?
[ $status -eq 3 ] || fail "an unsolvable level: status $status"
grep -qx "no solution: the level cannot be solved" <<<"$out" || fail "unsolvable not said: $out"

# The ball drops one cell and then steps over a pit unless a barricade
# stands in its way: the marker is one step from that cell, too far for two
# keys 40 ms apart, but a click walks it there at once and the barricade's
# key may follow at the next frame. check says so, and the game, played with
# that click and that key, wins with the score the solver gives.
level "stock: 0 1 0
initial-square: 7 12" " " " " " " " " " " " " " " " " " " "   *" " " "WEWW WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW" >"$work/click.txt"
out=$("$tool" check "$work/click.txt")
grep -qx "best, key gap 40 ms: unsolvable" <<<"$out" || fail "the keys alone solve the click level: $out"
grep -q "^best, key gap 40 ms with the mouse: 13 (phase 0, proven: yes), 2 keys; barricade placed at 5,10" <<<"$out" ||
  fail "the click level with the mouse: $out"
mkdir -p "$work/data"
"$tool" encode "$work/click.txt" "$work/data/CLICK.MVT" || fail "encode the click level"
# A click on cell (6, 11), then the barricade one frame later.
echo 'P click 72 184 wait 0.011 2 wait 5 Enter' >"$work/keys"
XDG_CONFIG_HOME="$work/config" "$1" --data-dir "$work/data" --level CLICK --script "$work/keys" --record "$work/click.mvr" \
  >/dev/null 2>&1
grep -qx "score: 13" "$work/click.mvr" 2>/dev/null || fail "a click and one key do not win with 13: $(cat "$work/click.mvr")"

# No exit at all, and a ball that bounces between two walls for ever with
# every command in stock: the answer comes at once, with its reason.
level "stock: 9 9 9" W "W *  W" WWWWWW >"$work/noexit.txt"
out=$("$tool" solve "$work/noexit.txt" --seconds 600); status=$?
[ $status -eq 3 ] || fail "a level with no exit: status $status"
grep -qx "no solution: the level cannot be solved" <<<"$out" || fail "no exit, not said unsolvable: $out"
grep -qx "reason: the level has no exit" <<<"$out" || fail "no exit, no reason given: $out"
grep -qx "states: 0" <<<"$out" || fail "no exit, yet states were searched: $out"

# A level of soil with full stocks: the ball digs on for ever and the
# choices never run out, so the search stops at its budget unproven.
{
  printf 'stock: 255 255 255\ngrid:\n*'
  printf '%039d\n' 0 | tr 0 S
  for _ in $(seq 26); do printf '%040d\n' 0 | tr 0 S; done
  printf '%039dE\n' 0 | tr 0 S
} >"$work/room.txt"
out=$("$tool" solve "$work/room.txt" --seconds 1 --memory 64); status=$?
[ $status -eq 3 ] || fail "the level of soil: status $status"
grep -qx "proven: no" <<<"$out" || fail "the level of soil says it is proven: $out"
grep -qx "no solution found within the budget" <<<"$out" || fail "the level of soil: $out"
# --memory bounds the whole process, every thread together: its peak
# resident size stays within 1.1 times the figure. Not under the address
# sanitizer, whose own shadow memory and quarantine take more than the
# figure before the search starts.
if ! ldd "$tool" | grep -q libasan; then
  peak=$(python3 -c '
import resource, subprocess, sys
subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)' \
    "$tool" solve "$work/room.txt" --seconds 2 --memory 32 --threads 4)
  [ -n "$peak" ] && [ "$peak" -le $((32 * 1024 * 11 / 10)) ] || fail "--memory 32 with 4 threads peaked at ${peak:-?} KB"
fi

[ "$failures" -eq 0 ] && echo "all passed"
exit $((failures > 0))
