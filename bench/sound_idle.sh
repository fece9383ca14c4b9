#!/usr/bin/env bash
# What sound costs the window while nothing sounds (needs an X display, e.g.
# Xvfb): the game's CPU at the main menu (all its threads, from /proc, over
# 10 s as a share of one core), its threads and its resident memory, in
# four states:
# - with --sound off, after a key that would have clicked;
# - with the sound on, before any effect (no audio device yet);
# - with the sound on, just after a click, while the device is open;
# - with the sound on, once the device has closed after the silence.
# The first, second and last should match: an idle game that has sounded
# pays nothing more than one that never did.
# SDL's audio driver is whatever SDL_AUDIODRIVER names (the dummy driver
# when unset, so that the device really opens on a machine without a sound
# server; set it to pulseaudio or alsa to measure those).
# Usage: bench/sound_idle.sh [BUILD] (default build/).
set -euo pipefail
build=${1:-build}
game="$build/morvantile"
[ -n "${DISPLAY:-}" ] || { echo "sound_idle: needs an X display (DISPLAY)"; exit 2; }
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

data=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$data"' EXIT
cpu_ns() { awk '{sum += $1} END {print sum}' /proc/"$pid"/task/*/schedstat; }
rss() { awk '/^VmRSS/ {printf "%.1f MB", $2 / 1024}' /proc/"$pid"/status; }
threads() { ls /proc/"$pid"/task | wc -l; }
# CPU over the seconds given, then threads and memory.
measure() {
  local before after
  before=$(cpu_ns)
  sleep "$2"
  after=$(cpu_ns)
  awk -v t=$((after - before)) -v s="$2" -v what="$1" -v th="$(threads)" -v m="$(rss)" \
    'BEGIN {printf "%-44s %.3f %% of a core, %d threads, %s resident\n", what, 100 * t / 1e9 / s, th, m}'
}
start() {
  # No today's level, whose making would be counted as the idle game's.
  XDG_CONFIG_HOME="$data" "$game" --data-dir "$data" --today none "$@" >/dev/null 2>&1 &
  pid=$!
  window=$(timeout 10 xdotool search --sync --pid "$pid" --name '^Morvantile$' | head -1)
  sleep 1
}
finish() {
  xdotool key --window "$window" e
  wait "$pid" || true
  pid=""
}

echo "SDL audio driver: $SDL_AUDIODRIVER"
start --sound off
xdotool key --window "$window" Tab
sleep 1
measure "sound off, after a key" 10
finish

start --sound on
measure "sound on, nothing sounded yet" 10
xdotool key --window "$window" Tab
sleep 0.2
measure "sound on, the device open after a click" 2
sleep 4
measure "sound on, the device closed after the silence" 10
finish
