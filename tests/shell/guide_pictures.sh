#!/usr/bin/env bash
# scripts/screenshots.sh still makes the README's five guide pictures from
# the program: every key script reaches its screen (the script fails
# otherwise), each picture is a full screen and no two are alike.
# Arguments: the game executable, tests/.
set -uo pipefail
game=$1
root="$2/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
bash "$root/scripts/screenshots.sh" "$game" "$work/guide" >"$work/out" 2>&1 || { cat "$work/out"; exit 1; }
for name in menu list run scores editor; do
  picture="$work/guide/$name.png"
  [ "$(identify -format '%wx%h' "$picture" 2>/dev/null)" = 640x480 ] || fail "$name.png is not a 640 x 480 picture"
done
sums=$(md5sum "$work"/guide/*.png | awk '{print $1}' | sort -u | wc -l)
[ "$sums" -eq 5 ] || fail "the five pictures are not all different"
[ "$failures" -eq 0 ] && echo "all passed"
exit $((failures > 0))
