#!/usr/bin/env bash
# The window build's speed where a player feels it, in one run (needs an X
# display, e.g. Xvfb):
# - launch: from starting the game to its main menu on the screen, and its
#   resident memory then, beside a bare SDL program that opens the same
#   window and presents the same picture (build/bench/launch, 20 starts of
#   each in turn, the medians);
# - at rest, against the floors, in ROUNDS rounds (default 3) that take
#   turns: the game at the main menu's buttons, in the load dialog's text
#   field with its blinking cursor and in the World Builder; then
#   build/bench/blink_floor, a bare SDL window that shows nothing but the
#   cursor's blink (the text field's floor: what a program that does nothing
#   else pays for it on this machine), and build/bench/bare_window, a bare
#   SDL window that shows one still picture (the floor of the menu and the
#   World Builder). Each settles for 1 s, then its CPU time (all its
#   threads, in nanoseconds from /proc) is taken over 10 s as a share of one
#   core, with its wake-ups a second (the context switches of its threads);
#   the medians of the rounds, and the load average before and after;
# - key latency after idling: the time from xdotool's key press, after 2 s
#   at the menu, to the load dialog's prompt drawn (seen in --text-log), the
#   median of 5 (it includes starting xdotool itself);
# - the pace of play (build/bench/pace, 200 steps of 34 x 0.011 s, the mean
#   and the median);
# - last, the idle figures and the pace on one line, as bench/web_bench.js
#   gives them for the browser.
# Usage: [ROUNDS=N] bench/window_speed.sh [BUILD] (default build/).
set -euo pipefail
build=${1:-build}
game="$build/morvantile"
[ -n "${DISPLAY:-}" ] || { echo "window_speed: needs an X display (DISPLAY)"; exit 2; }
"$build/bench/launch" "$game" 20

data=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$data"' EXIT
cpu_ns() { awk '{sum += $1} END {print sum}' /proc/"$pid"/task/*/schedstat; }
switches() { cat /proc/"$pid"/task/*/status | awk '/ctxt_switches/ {sum += $2} END {print sum}'; }
measure() {
  sleep 1
  local before after woken
  before=$(cpu_ns)
  woken=$(switches)
  sleep 10
  after=$(cpu_ns)
  woken=$(($(switches) - woken))
  share=$(awk -v t=$((after - before)) 'BEGIN {printf "%.3f", 100 * t / 1e9 / 10}')
  wakes=$(awk -v n="$woken" 'BEGIN {printf "%.1f", n / 10}')
  echo "idle: $share% of a core, $wakes wake-ups a second $1"
}
# Keeps the figures just measured as those of $1, a line of the rounds' file.
record() { echo "$1 $share $wakes" >>"$data/rest.txt"; }
# The median over the rounds of field $2 (2 the CPU, 3 the wake-ups) of $1.
median_of() {
  awk -v kind="$1" -v field="$2" '$1 == kind {print $field}' "$data/rest.txt" | sort -g |
    awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'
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

rounds=${ROUNDS:-3}
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
# Measures a floor program, then ends it.
floor() {
  "$1" &
  pid=$!
  measure "$2"
  kill "$pid"
  wait "$pid" || true
  pid=""
}
for round in $(seq "$rounds"); do
  echo "round $round of $rounds"
  start
  measure "at the main menu"
  record menu
  xdotool key --window "$window" l
  measure "in the load dialog's text field"
  record field
  # Load the offered LEVEL1 (not there: the data folder is empty), Ok, EXIT.
  xdotool key --window "$window" Return sleep 0.3 key --window "$window" Return sleep 0.3
  finish

  start /EDITOR
  xdotool key --window "$window" c
  measure "in the World Builder"
  record builder
  # Esc leaves the World Builder, then EXIT.
  xdotool key --window "$window" Escape sleep 0.3
  finish

  floor "$build/bench/blink_floor" "in a bare SDL window showing only the cursor's blink"
  record floor
  floor "$build/bench/bare_window" "in a bare SDL window showing one still picture"
  record still
done
menu=$(median_of menu 2) field=$(median_of field 2) builder=$(median_of builder 2)
floor=$(median_of floor 2) still=$(median_of still 2)
echo "idle, the medians of $rounds rounds (load average before $load_before, after $(cut -d' ' -f1-3 /proc/loadavg)):"
echo "  the main menu $menu% ($(median_of menu 3) wake-ups a second), the text field $field%" \
  "($(median_of field 3)), the World Builder $builder% ($(median_of builder 3)); the bare blink $floor%" \
  "($(median_of floor 3)), the bare still picture $still% ($(median_of still 3))"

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
times() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) printf "%.2f", a / b; else if (a == 0) print "equal (both 0)"; else print "-"}'; }
echo "window_speed: side by side: idle at the main menu $menu%, in a text field $field% ($(points "$field") points;" \
  "the bare blink $floor%), in the World Builder $builder% ($(points "$builder") points); pace $step ms per step (374)"
echo "window_speed: against the floors: the text field $(times "$field" "$floor") times the bare blink, the main" \
  "menu $(times "$menu" "$still") and the World Builder $(times "$builder" "$still") times a bare still picture" \
  "($still%) (targets: 1.1)"
