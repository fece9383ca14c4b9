#!/usr/bin/env bash
# CPU time of the window build idling at its waiting screen: starts the game
# (needs an X display, e.g. Xvfb), lets it settle for 1 s, reads its user and
# system time from /proc over 5 s and prints the share of one core, then
# sends Esc. Usage: bench/idle_cpu.sh [GAME] (default build/morvantile).
set -euo pipefail
game=${1:-build/morvantile}
[ -n "${DISPLAY:-}" ] || { echo "idle_cpu: needs an X display (DISPLAY)"; exit 2; }
data=$(mktemp -d)
"$game" --data-dir "$data" &
pid=$!
trap 'kill $pid 2>/dev/null || true; rm -rf "$data"' EXIT
window=$(timeout 10 xdotool search --sync --pid "$pid" --name '^Morvantile$' | head -1)
sleep 1
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
sleep 5
after=$(ticks)
echo "idle_cpu: $(awk -v t=$((after - before)) -v hz="$hz" 'BEGIN {printf "%.2f", 100 * t / hz / 5}')% of a core over 5 s at the waiting screen"
xdotool key --window "$window" Escape 2>/dev/null || true
wait "$pid"
