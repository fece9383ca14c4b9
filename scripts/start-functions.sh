#!/usr/bin/env bash
# Writes programs/start_functions.txt: the game's own functions that the
# window's game runs from its start to its main menu and in its first
# seconds there (today's level being made), which the link puts side by
# side (see the top CMakeLists.txt), so that the pages of code the start
# touches are few. It runs the game of a
# build folder (build/ unless given) under valgrind's callgrind twice, on a
# new data folder and then on the same one again (a first start fills the
# folder, a later one compares it), and keeps every function of the game
# itself that ran: first those that ran before the first picture, in the
# order callgrind first names them, then those that ran after it. Run it after
# changing what the start does; a list that has fallen behind only costs
# memory, never correctness. Needs valgrind, xdotool and an X display.
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build}/morvantile
[ -n "${DISPLAY:-}" ] || { echo "start-functions: needs an X display (DISPLAY)"; exit 2; }
command -v valgrind >/dev/null || { echo "start-functions: needs valgrind"; exit 2; }
work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
mkdir "$work/data"
for run in 1 2; do
  # Today's level too: its thread starts at the first picture, and its
  # search's functions run from then on. The counts up to the first
  # picture go to run$run.out.1, the rest to run$run.out.
  XDG_CONFIG_HOME="$work" valgrind --tool=callgrind --demangle=no --dump-after='*ReportFirstFrame*' \
    --callgrind-out-file="$work/run$run.out" \
    "$game" --data-dir "$work/data" >"$work/valgrind$run.log" 2>&1 &
  pid=$!
  # The window, then a few seconds for the menu under valgrind and its rest.
  timeout 120 xdotool search --sync --pid "$pid" --name '^Morvantile$' >/dev/null ||
    { echo "start-functions: the game opened no window"; cat "$work/valgrind$run.log"; exit 1; }
  sleep 4
  kill "$pid"
  wait "$pid" || true
  pid=""
done
# callgrind names an object with "ob=(N) PATH" (or "cob=", for a callee)
# once and later as "ob=(N)"; a function likewise with "fn=" or "cfn="; a
# function that ran has a "fn=" line under the object of the last "ob=".
awk -v game="$(basename "$game")" '
  /^c?ob=/ {
    id = $1; sub(/^c/, "", id)
    if (NF > 1) { n = split($2, parts, "/"); object[id] = parts[n] }
    if ($1 ~ /^ob=/) ours = object[id] == game
    next
  }
  /^c?fn=/ {
    id = $1; sub(/^c/, "", id)
    if (NF > 1) name[id] = $2
    if ($1 ~ /^fn=/ && ours && id in name) print name[id]
  }' "$work/run1.out.1" "$work/run2.out.1" "$work/run1.out" "$work/run2.out" |
  sed "s/'[0-9]*\$//" | grep -v '^0x\|^(' | awk '!seen[$0]++' >programs/start_functions.txt
echo "start-functions: $(wc -l <programs/start_functions.txt) functions in programs/start_functions.txt"
