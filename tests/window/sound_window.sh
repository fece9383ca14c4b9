#!/usr/bin/env bash
# The window's sound, through SDL's audio (the tests choose its dummy
# driver, so no sound server is needed or touched):
# - no audio device is open until the first effect: the process has no
#   audio thread at the menu, gets one with the first click and loses it
#   again after a few seconds of silence;
# - every click is in the sound log, also those made while Q has the sound
#   off, and Q never reaches the menu;
# - Q's choice is kept with the window's settings; --sound chooses for one
#   run without being kept;
# - nothing about sound is printed.
# Usage: sound_window.sh GAME. Skips (77) when no X display is set.
set -u
game=$1
if [ -z "${DISPLAY:-}" ]; then
  echo "SKIP: no X display"
  exit 77
fi
command -v xdotool >/dev/null || { echo "FAIL: xdotool is missing (scripts/setup-debian.sh installs it)"; exit 1; }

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
press() { xdotool keydown --window "$1" "$2" sleep 0.05 keyup --window "$1" "$2" sleep 0.05 2>/dev/null; }
threads() { ls "/proc/$1/task" 2>/dev/null | wc -l; }
# Waits up to $2 tenths of a second for process $1 to have $3 threads.
threads_become() {
  for _ in $(seq "$2"); do [ "$(threads "$1")" -eq "$3" ] && return 0; sleep 0.1; done
  return 1
}
clicks() { grep -c "^-	click\$" "$1" 2>/dev/null; }

# Starts the game with the arguments given, waits for its window and its
# menu; sets pid and window.
# No today's level: its thread, while it makes the level, is no thread of
# the sound's.
start() {
  "$game" --data-dir "$work/data" --text-log "$work/text.log" --today none "$@" >"$work/game.out" 2>"$work/game.err" &
  pid=$!
  window=$(find_window "$pid")
  [ -n "$window" ] || fail "no window titled Morvantile"
  for _ in $(seq 100); do grep -q 'EXIT$' "$work/text.log" 2>/dev/null && break; sleep 0.1; done
}
# EXIT by its hot key; the program must end with status 0 and say nothing.
finish() {
  press "$window" e
  timeout 10 tail --pid "$pid" -f /dev/null
  wait "$pid"
  local status=$?
  pid=""
  [ "$status" -eq 0 ] || fail "$1: exit status $status"
  [ ! -s "$work/game.err" ] || fail "$1: printed $(cat "$work/game.err")"
  rm -f "$work/text.log"
}

mkdir -p "$work/data"
start --sound-log "$work/sounds.txt"
sleep 0.5
quiet=$(threads "$pid")
press "$window" Tab
threads_become "$pid" 50 $((quiet + 1)) || fail "no audio thread after the first click ($(threads "$pid") threads, $quiet before)"
threads_become "$pid" 80 "$quiet" || fail "the audio device stayed open through the silence ($(threads "$pid") threads)"
press "$window" q
press "$window" Tab
finish "Q in the menu"
[ "$(clicks "$work/sounds.txt")" -eq 3 ] ||
  fail "two focus moves (one while silent) and EXIT's choice are three clicks: $(cat "$work/sounds.txt")"
grep -q '^sound off$' "$work/config/morvantile/window.conf" 2>/dev/null || fail "Q's choice was not kept"

start --sound on
finish "--sound on"
grep -q '^sound off$' "$work/config/morvantile/window.conf" || fail "--sound on was kept"

start
press "$window" Q
finish "Q again"
! grep -q '^sound' "$work/config/morvantile/window.conf" || fail "the sound switched on again was not kept"

[ "$failures" -eq 0 ] && echo PASS
exit $((failures > 0))
