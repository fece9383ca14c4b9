#!/usr/bin/env bash
# The README's level table shows what the levels and levels/pars.txt hold:
# a row per level in the order of pars.txt, each with the level's title, its
# par and its best with a key at every tick; and the whole table is what
# scripts/level-table.sh makes of the levels with the level tool's check and
# solve and of levels/goals.txt, so that no figure in it (the slack, the
# states, the keys) drifts from what the tool says, and each level's line
# is its goal, which gives no solution away.
# Arguments: the game executable (the level tool is built beside it), tests/.
set -uo pipefail
root="$2/.."
failures=0
want=$(awk '/^LEVEL/ { print $1, $2, $5 }' "$root/levels/pars.txt" | while read -r name par best0; do
  echo "$name|$(sed -n 's/^title: //p' "$root/levels/$name.txt")|$par|$best0"
done)
have=$(grep '^| <img src="docs/levels/' "$root/README.md" | awk -F'|' '{
  match($2, /LEVEL[0-9]+/); name = substr($2, RSTART, RLENGTH)
  match($2, /alt="[^"]*"/); title = substr($2, RSTART + 5, RLENGTH - 6)
  gsub(/ /, "", $5); gsub(/ /, "", $6)
  print name "|" title "|" $5 "|" $6 }')
if [ "$want" != "$have" ]; then
  echo "FAIL: the README's level table differs from the levels and levels/pars.txt:"
  diff <(echo "$want") <(echo "$have")
  failures=$((failures + 1))
fi

made=$(bash "$root/scripts/level-table.sh" "$(dirname "$1")") || { echo "FAIL: scripts/level-table.sh failed"; exit 1; }
shown=$(awk '/^\| \| Level \| Idea \|/ { on = 1 } on && !/^\|/ { exit } on' "$root/README.md")
if [ "$made" != "$shown" ]; then
  echo "FAIL: the README's level table is not what scripts/level-table.sh makes (run it with --write):"
  diff <(echo "$shown") <(echo "$made")
  failures=$((failures + 1))
fi
# The pack played across the board (LEVEL21 on) goes by difficulty as
# measured: by the placements of the par solution, then by the states of
# its proof; at least five of its levels need six placements or more.
order=$(awk -F'|' '{ match($2, /LEVEL[0-9]+/); n = substr($2, RSTART + 5, RLENGTH - 5) + 0
  if (n < 21) next
  placed = $7 + 0; states = $9; gsub(/[ ,]/, "", states)
  if (placed < lastPlaced || (placed == lastPlaced && states + 0 < lastStates)) print "LEVEL" n " comes after a harder level"
  lastPlaced = placed; lastStates = states + 0; six += placed >= 6 }
  END { if (six < 5) print "only " six + 0 " levels need six placements or more" }' <<<"$made")
if [ -n "$order" ]; then
  echo "FAIL: the second pack's order: $order"
  failures=$((failures + 1))
fi
exit $((failures > 0))
