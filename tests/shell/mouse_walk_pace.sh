#!/usr/bin/env bash
# The marker's walk to a clicked cell keeps to 44 ms of play per step, also
# when the ticks of play come without a frame (here the tick after each of
# the ball's bounces in its one-cell box), which take no time: the walk is
# never faster than the keys the solver's 40 ms key gap allows. The runs'
# replays count the walk's steps in 1.5 s: beside the bouncing ball no more
# than beside a ball that rolls on without a bounce.
# Arguments: the game executable, tests/.
set -uo pipefail
game=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"
# Counts the walk's steps in 1.5 s on a level whose row 20 is $1.
steps() {
  local box=$1
  {
    printf 'title: Bouncing\nstock: 0 1 0\ninitial-square: 2 2\ngrid:\n'
    for y in $(seq 2 29); do
      case $y in
        20) printf '%-40s\n' "$box" ;;
        21) printf '%s\n' "$(printf 'W%.0s' $(seq 40))" ;;
        *) printf '%40s\n' '' ;;
      esac
    done
  } >"$work/box.txt"
  mkdir -p "$work/data"
  "$(dirname "$game")/morvantile-level" encode "$work/box.txt" "$work/data/BOX.MVT" || return 1
  # A click on the far corner, (41, 29): 27 steps diagonally, 12 straight.
  echo 'P click 632 472 wait 1.5 Esc wait 1 Enter' >"$work/keys"
  "$game" --data-dir "$work/data" --level BOX --script "$work/keys" --record "$work/run.mvr" >/dev/null 2>&1
  sed -n '/^keys:/,$p' "$work/run.mvr" | grep -cE ' (PgDn|Right)$'
}
rolling=$(steps '   *')
bouncing=$(steps '   W*W')
[ "$rolling" -ge 30 ] || { echo "FAIL: the walk took only $rolling steps"; exit 1; }
[ "$bouncing" -le "$rolling" ] ||
  { echo "FAIL: beside a bouncing ball the walk took $bouncing steps in 1.5 s, $rolling beside a rolling one"; exit 1; }
exit 0
