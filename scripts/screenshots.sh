#!/usr/bin/env bash
# Makes the README's guide pictures from the program itself: key scripts on
# the headless backend, each ending with a shot of the screen. Run it again
# whenever the game's screens change. Usage:
#   scripts/screenshots.sh [GAME] [FOLDER]   # defaults: build/morvantile docs/guide
# The game is built first when GAME is not given and build/ has none.
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build/morvantile}
out=${2:-docs/guide}
if [ $# -eq 0 ] && [ ! -x "$game" ]; then
  cmake -S . -B build >/dev/null
  cmake --build build -j "$(nproc)" --target morvantile >/dev/null
fi
game=$(realpath "$game")
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A fresh data folder with the bundled levels, and no settings of the user's.
export XDG_DATA_HOME="$work" XDG_CONFIG_HOME="$work"

# shoot NAME KEYS [ARGUMENTS]: plays KEYS and keeps the screen as NAME.png.
# Every script ends while the game waits for a key (exit status 3).
shoot() {
  local name=$1 keys=$2
  shift 2
  printf '%s\nshot %s\n' "$keys" "$name.png" >"$work/$name.keys"
  local status=0
  (cd "$work" && "$game" --seed 1 --script "$name.keys" "$@" >/dev/null) || status=$?
  [ "$status" -eq 3 ] && [ -s "$work/$name.png" ] || { echo "screenshots: $name: exit status $status" >&2; exit 1; }
  mv "$work/$name.png" "$out/$name.png"
}

# The main menu with the first level loaded (the name field offers LEVEL1).
shoot menu 'L Enter'
# The level list (F2) on Mind the Gap.
shoot list 'F2 Down Down'
# Push and Shove two and a half seconds into its run.
shoot run 'L Esc "LEVEL6" Enter P wait 2.5'
# First Roll solved with one barricade, and the player's name in the table.
shoot scores 'L Esc "LEVEL1" Enter P 2 wait 0.01 wait 600 Enter "Solver" Enter'
# The World Builder on Push and Shove with its key chart (F1).
shoot editor 'L Esc "LEVEL6" Enter C F1' /EDITOR
echo "screenshots: menu, list, run, scores and editor in $out"
