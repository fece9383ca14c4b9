#!/usr/bin/env bash
# The window backend against PollKey's contract (platform/platform.h), on a
# real X display: poll_contract polls idle until another thread's third
# Wake and in a run of waits without a key, then takes three typed keys,
# then is closed (SIGTERM, a quit event like the window's close button)
# while it polls. Every step must end; the keys come once each, in order;
# the close ends the poll with ProgramExit.
# Usage: poll_contract.sh POLL_CONTRACT. Skips (77) when no X display is set.
set -u
program=$1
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
# Waits up to 10 s for a line of the program's output.
said() {
  for _ in $(seq 100); do grep -qx "$1" "$work/out" && return 0; sleep 0.1; done
  return 1
}

"$program" >"$work/out" 2>"$work/err" &
pid=$!
window=$(timeout 10 xdotool search --sync --pid "$pid" --name '^Morvantile$' 2>/dev/null | head -1)
[ -n "$window" ] || { echo "FAIL: no window"; exit 1; }
if said typing; then
  for key in a b Up; do
    xdotool keydown --window "$window" "$key" sleep 0.05 keyup --window "$window" "$key" sleep 0.05
  done
fi
said closing && kill -TERM "$pid"
timeout 10 tail --pid "$pid" -f /dev/null
kill -KILL "$pid" 2>/dev/null  # a step that never ended
wait "$pid"
status=$?
pid=""
expected="idle polls ended by the third news, none with a key: yes
polls in a run without a key: 20
typing
keys: 97 / 98 / 0 72 / 
closing
exit 0 closed"
if [ "$(cat "$work/out")" != "$expected" ] || [ "$status" -ne 0 ]; then
  echo "FAIL: status $status; expected and seen:"
  diff <(echo "$expected") "$work/out"
  cat "$work/err"
  exit 1
fi
echo "PASS"
