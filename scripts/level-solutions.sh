#!/usr/bin/env bash
# Makes levels/solutions/NAME.mvr for every bundled level (or the names
# given): the replay of the best run that `morvantile-level solve` finds,
# on the run that LOAD WORLD and PLAY GAME of the bundled level start in a
# fresh data folder (its file name, fingerprint, block clock 0 and the
# level as it ships). The level tool plays every file back and refuses one
# that does not give the result it records. Run it after changing a level
# and building again (the game installs the levels it was built with),
# with levels/pars.txt. Usage:
#   scripts/level-solutions.sh [BUILD] [NAME...]   # BUILD defaults to build
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for level in levels/LEVEL*.txt; do names+=("$(basename "$level" .txt)"); done
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for name in "${names[@]}"; do
  # The run as a player starts it, given up at once: its header is the
  # solution's.
  rm -rf "$work/data" && mkdir -p "$work/data"
  printf 'L Esc "%s" Enter P Esc wait 60 Enter Enter E\n' "$name" >"$work/keys"
  XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/data" \
    "$build/morvantile" --seed 1 --script "$work/keys" --record "$work/start.mvr" >/dev/null
  "$build/morvantile-level" solve "levels/$name.txt" --seconds 120 >"$work/solve"
  grep -q '^best: [0-9]* (phase 0)$' "$work/solve" || { echo "$name: no best run from phase 0" >&2; exit 1; }
  grep -qx 'proven: yes' "$work/solve" || { echo "$name: the best run is not proven" >&2; exit 1; }
  {
    sed -n '1,/^keys:$/p' "$work/start.mvr"
    # "keys: N: KEY@TICK ..." becomes one "TICK KEY" line per key.
    sed -n 's/^keys: [0-9]*:\{0,1\}//p' "$work/solve" | tr ' ' '\n' | awk -F@ 'NF == 2 { print $2, $1 }'
    echo "message: You have done it!"
    grep '^time-units: ' "$work/solve"
    sed -n 's/^best: \([0-9]*\).*/score: \1/p' "$work/solve"
  } >"$work/$name.mvr"
  "$build/morvantile-level" replay "$work/$name.mvr" >"$work/check" || {
    echo "$name: the replay does not play back: $(cat "$work/check")" >&2
    exit 1
  }
  mv "$work/$name.mvr" "levels/solutions/$name.mvr"
  echo "$name: $(sed -n 's/^score: //p' "levels/solutions/$name.mvr")"
done
