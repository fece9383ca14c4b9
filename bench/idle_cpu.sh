#!/usr/bin/env bash
# CPU time of the window build while it waits for the user: first at the
# main menu's buttons, then in the load dialog's text field with its blinking
# cursor. Starts the game (needs an X display, e.g. Xvfb), lets each screen
# settle for 1 s, reads the game's user and system time from /proc over 5 s
# and prints the share of one core. Usage: bench/idle_cpu.sh [GAME]
# (default build/morvantile).
set -euo pipefail
game=${1:-build/morvantile}
[ -n "${DISPLAY:-}" ] || { echo "idle_cpu: needs an X display (DISPLAY)"; exit 2; }
data=$(mktemp -d)
XDG_CONFIG_HOME="$data" "$game" --data-dir "$data" &
pid=$!
trap 'kill $pid 2>/dev/null || true; rm -rf "$data"' EXIT
window=$(timeout 10 xdotool search --sync --pid "$pid" --name '^Morvantile$' | head -1)
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
measure() {
  sleep 1
  local before after
  before=$(ticks)
  sleep 5
  after=$(ticks)
  echo "idle_cpu: $(awk -v t=$((after - before)) -v hz="$hz" 'BEGIN {printf "%.2f", 100 * t / hz / 5}')% of a core over 5 s $1"
}
measure "at the main menu"
xdotool key --window "$window" l
measure "in the load dialog's text field"
# Load the offered LEVEL1 (not there: the data folder is empty), Ok, EXIT.
xdotool key --window "$window" Return sleep 0.3 key --window "$window" Return sleep 0.3 key --window "$window" e
wait "$pid"
