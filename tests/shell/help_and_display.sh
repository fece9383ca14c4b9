#!/usr/bin/env bash
# Both programs answer --help and --version on stdout with status 0 (the
# help naming every option), and without any display the game says that no
# window can be opened and ends with status 2 instead of running unseen; an
# off-screen driver asked for by name still runs.
# Arguments: the game executable (the level tool is built beside it), tests/.
set -uo pipefail
game=$1
tool="$(dirname "$1")/morvantile-level"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

version=$("$game" --version); status=$?
[ "$status" -eq 0 ] || fail "morvantile --version: status $status"
[[ "$version" =~ ^morvantile\ [0-9]+\.[0-9]+$ ]] || fail "morvantile --version printed '$version'"
# The product line of "?" carries the same number.
"$game" '?' | grep -qF "V ${version#morvantile }." || fail "'?' and --version disagree"
"$game" '?' --version | grep -qF "$version" || fail "--version with '?' should still print the version"

"$game" --help >"$work/help" 2>"$work/err"; status=$?
[ "$status" -eq 0 ] || fail "morvantile --help: status $status"
[ -s "$work/err" ] && fail "morvantile --help wrote to stderr"
for word in '?' /EDITOR --data-dir --seed --script --text-log --shot --scale --level --link-level --link-name --help --version F12 \
            '0 after EXIT' '1 a programming error' '2 a bad command line' '3 a script ran out' '4 a scripted run' \
            '5 the connection to the window system was lost' '6 unsaved editor work' \
            'an output that could not be written' 'An empty name'; do
  grep -qF -- "$word" "$work/help" || fail "morvantile --help does not mention $word"
done

[ "$("$tool" --version)" = "morvantile-level ${version#morvantile }" ] || fail "morvantile-level --version"
"$tool" --help >"$work/help"; status=$?
[ "$status" -eq 0 ] || fail "morvantile-level --help: status $status"
for word in encode decode render scores link --seed --base; do
  grep -qF -- "$word" "$work/help" || fail "morvantile-level --help does not mention $word"
done
"$tool" >/dev/null 2>&1; status=$?
[ "$status" -eq 2 ] || fail "morvantile-level without a command: status $status, expected 2"

# No display at all. timeout turns a game that runs on unseen into status 124.
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$work" \
  timeout 10 "$game" --data-dir "$work" >"$work/out" 2>"$work/err"; status=$?
[ "$status" -eq 2 ] || fail "no display: status $status, expected 2"
grep -q "no window can be opened" "$work/err" || fail "no display: stderr was '$(cat "$work/err")'"
grep -qF -- "--script" "$work/err" || fail "no display: the message does not point to --script"

# Asked for by name, the off-screen driver opens its window; the game then
# waits for keys that never come, so timeout ends it.
env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen \
  timeout 1 "$game" --data-dir "$work" >/dev/null 2>&1; status=$?
[ "$status" -eq 124 ] || fail "SDL_VIDEODRIVER=offscreen: status $status, expected to keep running"

[ "$failures" -eq 0 ] && echo "all passed"
exit $((failures > 0))
