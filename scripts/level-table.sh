#!/usr/bin/env bash
# The README's level table, made from the levels themselves so that it
# cannot drift from them: the order, the par and the best with a key at
# every tick from levels/pars.txt, the title from levels/NAME.txt, the goal
# from levels/goals.txt (what to do, never how: the solutions are the
# replays in levels/solutions/), the idea from levels/about.txt, and the
# other figures from the level tool: Placed, Keys and Slack from `check`
# (the solution with the keys and the mouse that reaches the par with the
# most slack), States from `solve --key-gap 0 --threads 1` (the par's proof).
# Both run on one thread: with several, which of two equal solutions is
# found first (and so its key count) and the states counted may change from
# run to run; on one they are the same every time.
#
#   scripts/level-table.sh [BUILD] [--write]
#
# prints the table (BUILD is the build folder, build/ unless given); with
# --write it replaces the table in README.md. tests/shell/readme_levels.sh
# compares the README's table with what this prints.
#
# To add a column: a heading in the two header lines and its cell in the
# row's printf below.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=build write=no
for arg in "$@"; do
  case $arg in
    --write) write=yes ;;
    *) build=$arg ;;
  esac
done
tool=$(cd "$build" && pwd)/morvantile-level
[ -x "$tool" ] || { echo "level-table: no level tool in $build" >&2; exit 2; }
cd "$root"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every level's check and solve, several at once. The figures are those of
# proven runs, so the wall-clock budget only has to be generous: a slow
# build (the sanitizers) or a busy machine needs far more than the default.
seconds=${LEVEL_TABLE_SECONDS:-3600}
awk '/^LEVEL/ { print $1, $3 }' levels/pars.txt >"$work/levels"
while read -r name gap; do
  echo "\"$tool\" check levels/$name.txt --key-gap $gap --threads 1 --seconds $seconds >$work/$name.check &&" \
    "\"$tool\" solve levels/$name.txt --key-gap 0 --threads 1 --seconds $seconds >$work/$name.solve" \
    "|| { echo 'level-table: the level tool failed on $name' >&2; exit 1; }"
done <"$work/levels" | xargs -d '\n' -P "${LEVEL_TABLE_JOBS:-4}" -I{} sh -c '{}' || exit 1

# How often $1 comes in $2.
count() { grep -o -- "$1" <<<"$2" | wc -l || true; }
# 1455540 as 1,455,540.
thousands() { sed ':a;s/\B[0-9]\{3\}\>/,&/;ta'; }

table() {
  echo "| | Level | Idea | Par | Every tick | Placed | Keys | States | Slack |"
  echo "|---|---|---|---|---|---|---|---|---|"
  local n=0
  while read -r name par gap _ best0; do
    n=$((n + 1))
    local title idea goal human keys placed back states slack
    title=$(sed -n 's/^title: //p' "levels/$name.txt")
    idea=$(awk -F' *[|] *' -v n="$name" '$1 == n { print $2 }' levels/about.txt)
    goal=$(awk -v n="$name" '$1 == n { sub(/^[^ ]+ +/, ""); print }' levels/goals.txt)
    [ -n "$idea" ] || { echo "level-table: $name has no line in levels/about.txt" >&2; exit 1; }
    [ -n "$goal" ] || { echo "level-table: $name has no line in levels/goals.txt" >&2; exit 1; }
    human=$(grep "^best, key gap $gap ms with the mouse: " "$work/$name.check")
    keys=$(sed -n 's/^[^;]*, \([0-9]*\) keys\{0,1\}\(;.*\)\{0,1\}$/\1/p' <<<"$human")
    placed=$(count ' placed at ' "$human")
    back=$(count 'taken back at ' "$human")
    if [ "$back" -gt 0 ]; then placed="$placed (+$back taken back)"; fi
    states=$(sed -n 's/^states: //p' "$work/$name.solve" | thousands)
    slack=$(sed -n 's/^tightest placement: \([0-9]*\) ticks of slack$/\1/p' "$work/$name.check")
    printf '| <img src="docs/levels/%s.png" width="160" alt="%s"> | **%s. %s** %s | %s | %s | %s | %s | %s | %s | %s |\n' \
      "$name" "$title" "$n" "$title" "$goal" "$idea" "$par" "$best0" "$placed" "$keys" "$states" "$slack"
  done < <(awk '/^LEVEL/' levels/pars.txt)
}
table >"$work/table"

if [ "$write" = no ]; then
  cat "$work/table"
  exit 0
fi
# The README's table is the block of lines from its header to the first
# line after it that is not a table row.
awk -v table="$work/table" '
  /^\| \| Level \| Idea \|/ { while ((getline line < table) > 0) print line; skipping = 1; next }
  skipping && /^\|/ { next }
  { skipping = 0; print }' README.md >"$work/README.md"
cat "$work/README.md" >README.md
