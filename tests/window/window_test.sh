#!/usr/bin/env bash
# The window backend on a real X display: the window opens at the chosen
# scale showing the start screen (plain blue, palette entry 1) through the
# palette, and Esc sent to the window ends the program with status 0.
# Usage: window_test.sh GAME. Skips (77) when no X display is set.
set -u
game=$1
if [ -z "${DISPLAY:-}" ]; then
  echo "SKIP: no X display"
  exit 77
fi
for tool in xdotool xwd convert; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup-debian.sh installs it)"; exit 1; }
done

work=$(mktemp -d)
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Starts the game with the given scale, checks its window and ends it with Esc.
check_scale() {
  local scale=$1 width=$2 height=$3
  "$game" --data-dir "$work" --scale "$scale" &
  pid=$!
  local window
  window=$(timeout 10 xdotool search --sync --pid "$pid" --name '^Morvantile$' 2>/dev/null | head -1)
  if [ -z "$window" ]; then
    fail "scale $scale: no window titled Morvantile"
    return
  fi
  # The first picture may take a moment to reach the window.
  local seen=""
  for _ in $(seq 50); do
    seen=$(xwd -silent -id "$window" 2>/dev/null |
           convert xwd:- -format '%wx%h ' -write info:- -unique-colors -depth 8 -format '%[hex:p{0,0}] %w' info:- 2>/dev/null)
    [ "$seen" = "${width}x${height} 0000AA 1" ] && break
    sleep 0.1
  done
  [ "$seen" = "${width}x${height} 0000AA 1" ] ||
    fail "scale $scale: expected ${width}x${height} all #0000AA (size, first colour, colour count), saw '$seen'"

  # The window disappears on the press, so the release may find no window.
  xdotool key --window "$window" Escape 2>/dev/null
  local status=""
  for _ in $(seq 50); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      status=$?
      break
    fi
    sleep 0.1
  done
  if [ -z "$status" ]; then
    fail "scale $scale: still running 5 s after Esc"
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  elif [ "$status" -ne 0 ]; then
    fail "scale $scale: exit status $status after Esc"
  fi
  pid=""
}

check_scale 2 1280 960
check_scale 1 640 480
[ "$failures" -eq 0 ] && echo "PASS"
exit $((failures > 0))
