#!/usr/bin/env bash
# A run worked with the mouse is recorded as the arrow keys of the marker's
# walk: the replay of a click from (12, 5) to (6, 10) holds five End keys
# (down and left) four ticks apart, then Left, then the barricade, and the
# level tool plays it back to the same result.
# Arguments: the game executable (the level tool is built beside it), tests/.
set -uo pipefail
game=$1
tool="$(dirname "$1")/morvantile-level"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

"$tool" encode "$2/runs/mouse_walk_scored.txt" "$work/LEVEL1.MVT" --seed 1 || fail "encode"
printf 'L Enter P click 72 168 wait 0.5 2 wait 10 Enter "ann lee" Enter' >"$work/keys"
"$game" --data-dir "$work" --seed 1 --script "$work/keys" --record "$work/run.mvr" >/dev/null
[ $? -eq 3 ] || fail "the recorded run did not end at its last wait for a key"
keys=$(sed -n '/^keys:$/,/^message:/p' "$work/run.mvr" | sed '1d;$d')
[ "$(cut -d' ' -f2- <<<"$keys" | tr '\n' ' ')" = "End End End End End Left 2 " ] ||
  fail "the walk was not recorded as its arrow keys: $keys"
gaps=$(awk 'NR > 1 && NR <= 6 {print $1 - last} {last = $1}' <<<"$keys" | sort -u)
[ "$gaps" = 4 ] || fail "the walk's steps are not four ticks apart: $keys"
grep -qx "score: 22" "$work/run.mvr" || fail "the recorded score is not 22: $(grep score "$work/run.mvr")"
"$tool" replay "$work/run.mvr" >"$work/out" 2>&1 || fail "the replay does not play back: $(cat "$work/out")"

[ "$failures" -eq 0 ] && echo "all passed"
exit $((failures > 0))
