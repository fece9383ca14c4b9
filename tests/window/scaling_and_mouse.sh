#!/usr/bin/env bash
# The window's two scalings and a real mouse click, on a real X display:
# - in a 1000 x 800 window the integer picture is the game's at scale 1,
#   exact square pixels in the middle;
# - F11 switches to sharp: a 1000 x 750 picture filling the width, checked
#   by sharp_check.py against the game's own frame (blends of neighbours
#   only, each game pixel floor(s) or ceil(s) columns wide);
# - a click through xdotool on LOAD WORLD in the sharp picture opens the
#   load field;
# - F11 is the window's own (the game draws nothing for it) and is kept in
#   the settings; --scaling is for one run.
# Usage: scaling_and_mouse.sh GAME. Skips (77) when no X display is set.
set -u
game=$1
here=$(dirname "$0")
if [ -z "${DISPLAY:-}" ]; then
  echo "SKIP: no X display"
  exit 77
fi
for tool in xdotool xwd convert python3; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup-debian.sh installs it)"; exit 1; }
done
work=$(mktemp -d)
export XDG_CONFIG_HOME="$work/config"
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# The pointer goes back where it was, for the window tests after this one.
eval "$(xdotool getmouselocation --shell 2>/dev/null | grep -E '^[XY]=')"
pointer="${X:-0} ${Y:-0}"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

find_window() { timeout 10 xdotool search --sync --pid "$1" --name '^Morvantile$' 2>/dev/null | head -1; }
# Writes what window $1 shows to $2 (any format convert writes).
grab() { xwd -silent -id "$1" 2>/dev/null | convert xwd:- "$2" 2>/dev/null; }
# Waits up to 5 s until window $1 shows something other than picture $2.
wait_change() {
  for _ in $(seq 50); do
    grab "$1" "$work/now.png"
    [ "$(compare -metric AE "$work/now.png" "$2" null: 2>&1)" != 0 ] && return 0
    sleep 0.1
  done
  return 1
}
# The centred 640 x 480 of window $1 against picture $2.
same_as() {
  grab "$1" "$work/now.png"
  convert "$work/now.png" -crop 640x480+180+160 +repage "$work/crop.png"
  compare -metric AE "$work/crop.png" "$2" null: 2>&1
}
# Ends the game as the system would (SIGTERM, a closed window to the game),
# which keeps the window's settings like any other end.
end_game() {
  kill -TERM "$pid"
  timeout 10 tail --pid "$pid" -f /dev/null
  kill -0 "$pid" 2>/dev/null && fail "$1: still running 10 s after SIGTERM"
  pid=""
}

# Starts the game with the given arguments and checks that it opens on the
# integer picture of the menu; sets $window, or fails with the label $1.
open_integer() {
  local label=$1; shift
  "$game" --data-dir "$work" "$@" >"$work/game.out" 2>"$work/game.err" &
  pid=$!
  window=$(find_window "$pid")
  [ -n "$window" ] || { fail "$label: no window"; return 1; }
  sleep 0.5
  differing=$(same_as "$window" "$work/menu.png")
  [ "$differing" = 0 ] || fail "$label: the picture differs from the game's in $differing pixels"
}

"$game" --data-dir "$work" --script /dev/null --shot "$work/menu.png"
convert "$work/menu.png" "$work/menu.ppm"

settings="$XDG_CONFIG_HOME/morvantile/window.conf"
mkdir -p "$(dirname "$settings")"
printf 'size 1000 800\n' >"$settings"
if open_integer integer --text-log "$work/log.txt"; then
  grab "$window" "$work/integer.png"
  xdotool key --window "$window" F11
  wait_change "$window" "$work/integer.png" || fail "F11 did not change the picture"
  sleep 0.3
  grab "$window" "$work/sharp.ppm"
  python3 "$here/sharp_check.py" "$work/sharp.ppm" "$work/menu.ppm" || fail "sharp: the picture is not as it should be"
  # LOAD WORLD's button: game pixel (320, 138), at 1.5625 window pixels each
  # below a 25-pixel bar.
  grab "$window" "$work/before.png"
  xdotool mousemove --window "$window" 500 241 click 1
  wait_change "$window" "$work/before.png" || fail "the click changed nothing"
  grep -q "Enter filename to load:" "$work/log.txt" || fail "the click did not choose LOAD WORLD: $(tail -3 "$work/log.txt")"
  # F11 twice, and nothing of it reaches the game.
  lines=$(wc -l <"$work/log.txt")
  xdotool key --window "$window" F11
  sleep 0.3
  xdotool key --window "$window" F11
  sleep 0.3
  [ "$(wc -l <"$work/log.txt")" = "$lines" ] || fail "the game drew something for F11: $(tail -2 "$work/log.txt")"
  end_game "F11"
fi
grep -qx "scaling sharp" "$settings" || fail "F11's sharp scaling was not kept: '$(cat "$settings")'"

open_integer "--scaling integer" --scaling integer && end_game "--scaling integer"
grep -qx "scaling sharp" "$settings" || fail "--scaling integer was kept: '$(cat "$settings")'"

# shellcheck disable=SC2086
xdotool mousemove $pointer
[ "$failures" -eq 0 ] && echo "all passed"
exit $((failures > 0))
