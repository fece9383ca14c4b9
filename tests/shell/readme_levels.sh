#!/usr/bin/env bash
# The README's level table shows what the levels and levels/pars.txt hold:
# a row per level in the order of pars.txt, each with the level's title, its
# par and its best with a key at every tick.
# Arguments: the game executable (unused), tests/.
set -uo pipefail
root="$2/.."
want=$(awk '/^LEVEL/ { print $1, $2, $5 }' "$root/levels/pars.txt" | while read -r name par best0; do
  echo "$name|$(sed -n 's/^title: //p' "$root/levels/$name.txt")|$par|$best0"
done)
have=$(grep '^| <img src="docs/levels/' "$root/README.md" | awk -F'|' '{
  match($2, /LEVEL[0-9]+/); name = substr($2, RSTART, RLENGTH)
  match($2, /alt="[^"]*"/); title = substr($2, RSTART + 5, RLENGTH - 6)
  gsub(/ /, "", $5); gsub(/ /, "", $6)
  print name "|" title "|" $5 "|" $6 }')
[ "$want" = "$have" ] && exit 0
echo "FAIL: the README's level table differs from the levels and levels/pars.txt:"
diff <(echo "$want") <(echo "$have")
exit 1
