#!/usr/bin/env bash
# Levels handed over at start: --level NAME loads a level of the data folder
# as LOAD WORLD would (the menu then starts on its first button) or prints
# LOAD WORLD's message and starts without one; the level tool's link carries
# the world file's own bytes; --link-level brings in a shared level whose
# runs keep their table beside the level where the data folder holds the
# same level under the link's name and under its fingerprint otherwise, and
# which editor mode counts as unsaved.
# Arguments: the game executable (the level tool is built beside it), tests/.
set -uo pipefail
game=$1
tool="$(dirname "$1")/morvantile-level"
tests=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/xdg"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

data="$work/data"
mkdir -p "$data"
"$tool" encode "$tests/web/short_run.txt" "$data/SHORT.MVT" --seed 1
"$tool" encode "$tests/../levels/LEVEL1.txt" "$data/LEVEL1.MVT" --seed 1
printf 'V201 and then nothing that a world file would hold' >"$data/BROKEN.MVT"

source "$(dirname "$0")/../play_script.bash"

# --level: the level is loaded and PLAY GAME has the focus, so Enter starts a run.
play 'Enter wait 1' --level LEVEL1
logged "Name: LEVEL1" || fail "--level LEVEL1: the status does not name the level"
logged "ANTIGRAVITY:" || fail "--level LEVEL1: Enter did not start a run"
# The cases LOAD WORLD refuses, each with its message and no level.
# A name with control characters is shown with them escaped.
for c in "NOPE|File doesn't exist!" "BROKEN|Sorry, the world file is corrupted!" "../data/SHORT|File doesn't exist!" \
         $'\e[2JX|\\x1b[2JX: File doesn\'t exist!'; do
  name=${c%%|*} message=${c#*|} shown=${c%%|*}
  shown=${shown//$'\e'/ESC}
  play 'wait 0.1' --level "$name"
  [ "$status" -eq 3 ] || fail "--level $shown: status $status"
  grep -qF "$message" "$work/err" || fail "--level $shown: stderr was '$(cat -v "$work/err")', expected '$message'"
  ! grep -q $'\e' "$work/err" || fail "--level: an escape character reached the terminal: '$(cat -v "$work/err")'"
  logged "No level is currently loaded." || fail "--level $shown: a level is loaded"
done

# The link holds the file's bytes in base64url, and the file's name.
link=$("$tool" link "$data/SHORT.MVT" --base "page.html")
[[ "$link" == page.html#level=*\&name=SHORT ]] || fail "link: '$link'"
encoded=${link#*#level=}; encoded=${encoded%&*}
while [ $((${#encoded} % 4)) -ne 0 ]; do encoded+="="; done
printf '%s' "$encoded" | tr -- '-_' '+/' | base64 -d >"$work/decoded.MVT"
cmp -s "$work/decoded.MVT" "$data/SHORT.MVT" || fail "link: the bytes differ from the file's"
"$tool" link "$data/BROKEN.MVT" >/dev/null 2>"$work/err" && fail "link of a broken file succeeded"
grep -qF "Sorry, the world file is corrupted!" "$work/err" || fail "link of a broken file: '$(cat "$work/err")'"

# A shared level played to its exit; the name typed into its table. Its
# table and best replay are kept beside NAME.MVT when the data folder holds
# the same level under the link's name, and otherwise under the level's
# fingerprint in links/, where the next run of the same level finds them
# whatever its link's name (and so does its replay), and a run of another
# level does not.
win='Enter wait 20 Enter "Linked" Enter Enter wait 0.1'
again='Enter wait 20 Enter wait 0.1'
cp "$data/SHORT.MVT" "$work/shared.MVT"
"$tool" encode "$tests/../levels/LEVEL1.txt" "$work/other.MVT" --seed 1
for c in "|links" "SHORT|SHORT" "LEVEL1|links"; do
  name=${c%%|*} place=${c#*|}
  rm -rf "$data"/*.HS "$data/replays" "$data/links"
  # What a killed save of a table left in links/ goes when a table is kept
  # there (no process has that PID).
  [ "$place" = links ] && mkdir "$data/links" && : >"$data/links/.ABCDEF.HS.morvantile-2147483646-0"
  args=(--link-level "$work/shared.MVT")
  [ -n "$name" ] && args+=(--link-name "$name")
  play "$win" "${args[@]}" --record "$work/linked.mvr"
  logged "Top Scorers" || fail "shared level named '$name': no table"
  logged "You have done it!" || fail "shared level named '$name': the run did not reach the exit"
  # Every file the run left, but the levels.
  kept=$(cd "$data" && find . -type f ! -name '*.MVT' | sort | tr '\n' ' ')
  # The run's replay, watched, shows the table it entered.
  play 'Enter wait 0.1' --replay "$work/linked.mvr"
  logged "Linked" || fail "shared level named '$name': its replay shows another table"
  if [ "$place" = SHORT ]; then
    [ "$kept" = "./SHORT.HS ./replays/SHORT/1.mvr ./replays/SHORT/index.txt " ] ||
      fail "shared level named SHORT: kept '$kept', not SHORT.HS and its replay"
  else
    [[ "$kept" =~ ^\./links/([0-9A-F]{6})\.HS\ \./links/replays/([0-9A-F]{6})/1\.mvr\ \./links/replays/[0-9A-F]{6}/index\.txt\ $ ]] &&
      [ "${BASH_REMATCH[1]}" = "${BASH_REMATCH[2]}" ] ||
      { fail "shared level named '$name': kept '$kept', not one table and replay under links/"; continue; }
    # The table names the level's fingerprint, as its best replay's index does.
    grep -qx "level: ${BASH_REMATCH[1]} $(printf '%s' "${BASH_REMATCH[1]}" | tr A-F a-f)" \
      "$data/links/replays/${BASH_REMATCH[1]}/index.txt" || fail "shared level named '$name': the index names another level"
    for other in "" SHORT2; do
      args=(--link-level "$work/shared.MVT")
      [ -n "$other" ] && args+=(--link-name "$other")
      play "$again" "${args[@]}"
      logged "Linked" || fail "shared level named '$name': the link named '$other' does not find its table"
    done
    play "$again" --link-level "$work/other.MVT"
    logged "Linked" && fail "shared level named '$name': another level's link finds its table"
    logged "No high scores." || fail "shared level named '$name': another level's link shows a table"
  fi
done
[ -f "$work/shared.HS" ] && fail "a table was written beside the link's file"
# A table that cannot be kept (links/ cannot be made) is told as any other.
rm -rf "$data/links"
: >"$data/links"
play 'Enter wait 20 Enter wait 0.1' --link-level "$work/shared.MVT"
logged "Couldn't open High Score file." || fail "shared level with no room for its table: no Error !"
rm -f "$data/links"

# In editor mode the shared level is unsaved, and has the link's name.
play 'wait 0.1' /EDITOR --link-level "$work/shared.MVT" --link-name SHORT
logged "Changes have not been saved." || fail "editor: a shared level counts as saved"
logged "File Name: SHORT" || fail "editor: the shared level lost its name"
# A file the reader refuses: its message, and no level.
play 'wait 0.1' --link-level "$data/BROKEN.MVT"
grep -qF "Sorry, the world file is corrupted!" "$work/err" || fail "broken shared level: stderr was '$(cat "$work/err")'"
logged "No level is currently loaded." || fail "broken shared level: a level is loaded"

# Options that do not go together.
for args in "--link-name SHORT" "--level LEVEL1 --link-level $work/shared.MVT" "--link-level $work/shared.MVT --link-name a/b"; do
  play 'wait 0.1' $args
  [ "$status" -eq 2 ] || fail "$args: status $status, expected 2"
done

[ "$failures" -eq 0 ] && echo "all passed"
exit $((failures > 0))
