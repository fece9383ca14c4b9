#!/usr/bin/env bash
# A run played in the real window is recorded and played back headless:
# Every Trick (tests/data/replay_tricks.txt) loaded and played with keys
# pressed at uneven, human-like moments (some of them typed faster than the
# ticks, which the run throws away), its closing screen taken from the
# window; the replay (--record) played headless gives the same closing
# message, time units and score, and the same picture, compared as decoded
# pixels.
# Usage: replay_window.sh GAME LEVEL_TOOL TRICKS.txt. Skips (77) when no X
# display is set.
set -u
game=$1
tool=$2
level=$3
if [ -z "${DISPLAY:-}" ]; then
  echo "SKIP: no X display"
  exit 77
fi
for tool_name in xdotool xwd convert compare; do
  command -v "$tool_name" >/dev/null || { echo "FAIL: $tool_name is missing (scripts/setup-debian.sh installs it)"; exit 1; }
done
work=$(mktemp -d)
export XDG_CONFIG_HOME="$work/config"
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

find_window() { timeout 10 xdotool search --sync --pid "$1" --name '^Morvantile$' 2>/dev/null | head -1; }
# Presses key $2 in window $1 and holds it for $3 seconds.
press() { xdotool keydown --window "$1" "$2" sleep "$3" keyup --window "$1" "$2" 2>/dev/null; }
# Waits up to 10 s for text $1 in the text log.
wait_for() {
  for _ in $(seq 100); do grep -qF "$1" "$work/log.txt" 2>/dev/null && return 0; sleep 0.1; done
  return 1
}

data="$work/data"
mkdir -p "$data"
"$tool" encode "$level" "$data/LEVEL1.MVT" --seed 1
"$game" --data-dir "$data" --scale 1 --record "$work/run.mvr" --text-log "$work/log.txt" \
  >"$work/game.out" 2>"$work/game.err" &
pid=$!
window=$(find_window "$pid")
if [ -z "$window" ]; then
  fail "no window"
  exit 1
fi
press "$window" l 0.05
press "$window" Return 0.07
wait_for "Every Trick" || fail "LEVEL1 did not load"
press "$window" p 0.06
# The keys of the run, each after its own pause and held for its own time;
# Up and 2 come close together, the level info window takes Tab and Enter.
for step in "0.13 3 0.04" "0.41 Up 0.09" "0.02 2 0.05" "0.29 2 0.03" "0.37 space 0.06" \
            "0.23 F1 0.05" "0.31 Tab 0.08" "0.17 Return 0.04" "0.53 Left 0.12"; do
  read -r pause key hold <<<"$step"
  sleep "$pause"
  press "$window" "$key" "$hold"
done
if wait_for "You have done it!"; then
  sleep 0.5
  xwd -silent -id "$window" | convert xwd:- "$work/window.png"
  press "$window" Return 0.05
  for _ in $(seq 50); do [ -s "$work/run.mvr" ] && break; sleep 0.1; done
else
  fail "the run in the window did not reach its exit"
fi
kill "$pid"
wait "$pid" 2>/dev/null
pid=""

if [ -s "$work/run.mvr" ]; then
  printf 'shot %s Enter Enter' "$work/replay.png" >"$work/view.keys"
  "$game" --data-dir "$data" --replay "$work/run.mvr" --script "$work/view.keys" --text-log "$work/replay.log" ||
    fail "the replay ended with status $?"
  grep -qF "You have done it!" "$work/replay.log" || fail "the replay did not reach the exit"
  "$tool" replay "$work/run.mvr" >"$work/check.out" || fail "the replay gives another result: $(cat "$work/check.out")"
  grep -q "^score: 38$" "$work/check.out" || fail "the run's score is not 38: $(cat "$work/check.out")"
  differing=$(compare -metric AE "$work/window.png" "$work/replay.png" null: 2>&1)
  [ "$differing" = 0 ] || fail "the replay's closing screen differs from the window's in $differing pixels"
else
  fail "no replay was recorded"
fi

[ "$failures" = 0 ] || exit 1
echo "replay of a window run: same result and picture"
