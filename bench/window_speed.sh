#!/usr/bin/env bash
# The window build's speed where a player feels it, in one run (needs an X
# display, e.g. Xvfb):
# - launch: from starting the game to its main menu on the screen, and its
#   resident memory then, beside a bare SDL program that opens the same
#   window and presents the same picture (build/bench/launch, 20 starts of
#   each in turn, the medians);
# - idle CPU while it waits for the user: at the main menu's buttons, in the
#   load dialog's text field with its blinking cursor, and in the World
#   Builder. Each screen settles for 1 s, then the game's CPU time (all its
#   threads, in nanoseconds from /proc) is taken over 10 s as a share of one
#   core;
# - the floor of the text field's figure: the same measure of
#   build/bench/blink_floor, a bare SDL window that shows nothing but the
#   cursor's blink (what a program that does nothing else pays for it on this machine);
#   and the floor of the menu's and the World Builder's: build/bench/bare_window,
#   a bare SDL window that shows one still picture;
# - key latency after idling: the time from xdotool's key press, after 2 s
#   at the menu, to the load dialog's prompt drawn (seen in --text-log), the
#   median of 5 (it includes starting xdotool itself);
# - the pace of play (build/bench/pace, 200 steps of 34 x 0.011 s, the mean
#   and the median);
# - last, the idle figures and the pace on one line, as bench/web_bench.js
#   gives them for the browser.
# Usage: bench/window_speed.sh [BUILD] (default build/).
set -euo pipefail
build=${1:-build}
game="$build/morvantile"
[ -n "${DISPLAY:-}" ] || { echo "window_speed: needs an X display (DISPLAY)"; exit 2; }
"$build/bench/launch" "$game" 20

data=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$data"' EXIT
cpu_ns() { awk '{sum += $1} END {print sum}' /proc/"$pid"/task/*/schedstat; }
measure() {
  sleep 1
  local before after
  before=$(cpu_ns)
  sleep 10
  after=$(cpu_ns)
  share=$(awk -v t=$((after - before)) 'BEGIN {printf "%.3f", 100 * t / 1e9 / 10}')
  echo "idle: $share% of a core $1"
}
start() {
  rm -f "$data/log.txt"
  # No today's level, whose making would be counted as the idle game's.
  XDG_CONFIG_HOME="$data" "$game" --data-dir "$data" --text-log "$data/log.txt" --today none "$@" &
  pid=$!
  window=$(timeout 10 xdotool search --sync --pid "$pid" --name '^Morvantile$' | head -1)
}
# Ends the game by its window's EXIT (hot key e) and waits for it.
finish() {
  xdotool key --window "$window" e
  wait "$pid"
  pid=""
}

start
measure "at the main menu"
menu=$share
xdotool key --window "$window" l
measure "in the load dialog's text field"
field=$share
# Load the offered LEVEL1 (not there: the data folder is empty), Ok, EXIT.
xdotool key --window "$window" Return sleep 0.3 key --window "$window" Return sleep 0.3
finish

start /EDITOR
xdotool key --window "$window" c
measure "in the World Builder"
builder=$share
# Esc leaves the World Builder, then EXIT.
xdotool key --window "$window" Escape sleep 0.3
finish

"$build/bench/blink_floor" &
pid=$!
measure "in a bare SDL window showing only the cursor's blink"
floor=$share
kill "$pid"
wait "$pid" || true
pid=""

"$build/bench/bare_window" &
pid=$!
measure "in a bare SDL window showing one still picture"
still=$share
kill "$pid"
wait "$pid" || true
pid=""

start
latencies=()
for _ in 1 2 3 4 5; do
  sleep 2
  seen=$(grep -c "Enter filename to load:" "$data/log.txt" || true)
  before=$(date +%s%N)
  xdotool key --window "$window" l
  while [ "$(grep -c "Enter filename to load:" "$data/log.txt" || true)" -le "$seen" ]; do sleep 0.001; done
  latencies+=($(( ($(date +%s%N) - before) / 1000 )))
  # Load the offered LEVEL1 (not there), Ok: the menu again.
  xdotool key --window "$window" Return sleep 0.3 key --window "$window" Return
done
median=$(printf '%s\n' "${latencies[@]}" | sort -n | sed -n 3p)
echo "key: $(awk -v us="$median" 'BEGIN {printf "%.1f", us / 1000}') ms median from a key press after 2 s idle to the dialog drawn"
finish

pace=$("$build/bench/pace")
echo "$pace"
step=$(echo "$pace" | sed -n 's/.*mean \([0-9.]*\) ms.*/\1/p')
points() { awk -v a="$1" -v m="$menu" 'BEGIN {printf "%+.3f", a - m}'; }
times() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) printf "%.2f", a / b; else print "-"}'; }
echo "window_speed: side by side: idle at the main menu $menu%, in a text field $field% ($(points "$field") points;" \
  "the bare blink $floor%), in the World Builder $builder% ($(points "$builder") points); pace $step ms per step (374)"
echo "window_speed: against the floors: the text field $(times "$field" "$floor") times the bare blink, the main" \
  "menu $(times "$menu" "$still") and the World Builder $(times "$builder" "$still") times a bare still picture" \
  "($still%) (targets: 1.1)"
