#!/usr/bin/env bash
# Every failure is told and every outcome kept: a bad command line (an empty
# name, options that do not go together) ends with status 2 and a message
# before any window opens; a --record, log, F12 or shot that cannot be written
# makes a run that ended well end with status 2 (the run still played and
# scored); a program that ends at the closing message keeps the run's
# replay, and one that ends at the name prompt leaves no table file behind.
# Arguments: the game executable (the level tool is built beside it), tests/.
set -uo pipefail
game=$1
tool="$(dirname "$1")/morvantile-level"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/home-data"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Short Roll: the ball rolls five cells and drops onto the exit, a score
# of a few points that enters an empty table.
{
  printf 'title: Short Roll\nstock: 0 0 0\ninitial-square: 20 10\ngrid:\n'
  printf '*%39s\n' ''
  printf 'WWWWWEWWWW%30s\n' ''
  for _ in $(seq 26); do printf '%40s\n' ''; done
} >"$work/short.txt"
"$tool" encode "$work/short.txt" "$work/LEVEL1.MVT" --seed 1 || fail "the level does not encode"
# A fresh data folder holding the level, in $data.
fresh() {
  data="$work/data$1"
  rm -rf "$data" && mkdir -p "$data" && cp "$work/LEVEL1.MVT" "$data/"
}
# The keys: load, play, the name for the table, its Ok, EXIT (status 0).
played='L Enter P wait 10 Enter wait 1 "Ann" Enter wait 1 Enter'
echo "$played E" >"$work/play.keys"
"$tool" solve "$work/short.txt" --replay "$work/short.mvr" >/dev/null || fail "the level does not solve"

# Bad command lines: status 2 and the message, with no display, so a line
# that got as far as a window would say "no window can be opened" instead.
while IFS='|' read -r args message; do
  eval "set -- $args"
  env -u DISPLAY -u WAYLAND_DISPLAY "$game" "$@" >"$work/out" 2>"$work/err"; status=$?
  [ "$status" -eq 2 ] || fail "morvantile $args: status $status, expected 2"
  grep -qF -- "$message" "$work/err" || fail "morvantile $args: stderr '$(cat "$work/err")', expected '$message'"
done <<EOF
--data-dir ''|--data-dir needs a folder, not an empty name
--data-dir $work/d --shot ''|--shot needs a file, not an empty name
--data-dir $work/d --record ''|--record needs a file, not an empty name
--data-dir $work/d --replay ''|--replay needs a file, not an empty name
--data-dir $work/d --text-log ''|--text-log needs a file, not an empty name
--data-dir $work/d --script ''|--script needs a file, not an empty name
--data-dir $work/d --link-level ''|--link-level needs a file, not an empty name
--data-dir $work/d --level ''|--level needs a level name, not an empty name
--data-dir $work/d --link-level $work/LEVEL1.MVT --link-name ''|--link-name needs a level name, not an empty name
--data-dir $work/d --replay-speed 2|--replay-speed needs --replay
--data-dir $work/d --replay $work/short.mvr --record $work/copy.mvr|--record cannot be used with --replay
EOF
[ -e "$work/home-data" ] && fail "--data-dir '' made or used the default data folder"
[ -e "$work/d" ] || [ -e "$work/copy.mvr" ] && fail "a refused command line made a file"
"$tool" solve "$work/short.txt" --replay '' >"$work/out" 2>"$work/err"; status=$?
[ "$status" -eq 2 ] || fail "solve --replay '': status $status, expected 2"
grep -qF -- "--replay needs a file, not an empty name" "$work/err" || fail "solve --replay '': '$(cat "$work/err")'"

# --record that cannot be written: a missing folder, a folder, a full
# device, a closed standard output, a pipe without a reader, a pipe whose
# reader has gone. The run is played and scored all the same.
mkfifo "$work/lonely" "$work/gone"
full=""
[ -c /dev/full ] && full=/dev/full
for out in "$work/missing/run.mvr" "$work" $full - "$work/lonely" gone; do
  fresh record
  if [ "$out" = - ]; then
    "$game" --script "$work/play.keys" --data-dir "$data" --seed 1 --record - >&- 2>"$work/err"; status=$?
  elif [ "$out" = gone ]; then
    exec 4<>"$work/gone" 5>"$work/gone" 4<&-
    "$game" --script "$work/play.keys" --data-dir "$data" --seed 1 --record - >&5 2>"$work/err"; status=$?
    exec 5>&-
  else
    "$game" --script "$work/play.keys" --data-dir "$data" --seed 1 --record "$out" >/dev/null 2>"$work/err"; status=$?
  fi
  [ "$status" -eq 2 ] || fail "--record $out: status $status, expected 2"
  "$tool" scores "$data/LEVEL1.MVT" | grep -q "Ann" || fail "--record $out: the run was not scored"
  [ -s "$data/replays/last.mvr" ] || fail "--record $out: no last replay"
done
[ -p "$work/lonely" ] || fail "--record replaced a pipe without a reader"
fresh record
"$game" --script "$work/play.keys" --data-dir "$data" --seed 1 --record "$work/run.mvr" >/dev/null; status=$?
[ "$status" -eq 0 ] || fail "--record to a new file: status $status"
cmp -s "$work/run.mvr" "$data/replays/last.mvr" || fail "--record wrote another replay than the last one"

# A text or sound log that cannot take its lines (a full device, a pipe
# whose reader has gone): said once at the end, status 2, the run scored.
for log in --text-log --sound-log; do
  for out in $full gone; do
    fresh log
    if [ "$out" = gone ]; then
      exec 4<>"$work/gone" 5>"$work/gone" 4<&-
      "$game" --script "$work/play.keys" --data-dir "$data" --seed 1 "$log" - >&5 2>"$work/err"; status=$?
      exec 5>&-
    else
      "$game" --script "$work/play.keys" --data-dir "$data" --seed 1 "$log" "$out" 2>"$work/err"; status=$?
    fi
    [ "$status" -eq 2 ] && [ "$(grep -c "cannot write" "$work/err")" -eq 1 ] ||
      fail "$log $out: status $status, expected 2 and one message: '$(cat "$work/err")'"
    "$tool" scores "$data/LEVEL1.MVT" | grep -q "Ann" || fail "$log $out: the run was not scored"
  done
done

# F12 and a script's shot that cannot be written: the run goes on to its
# end, which then has status 2.
fresh shots
echo "not a folder" >"$data/screenshots"
echo "F12 $played E" >"$work/f12.keys"
"$game" --script "$work/f12.keys" --data-dir "$data" --seed 1 >"$work/out"; status=$?
[ "$status" -eq 2 ] || fail "F12 without a screenshots folder: status $status, expected 2"
grep -q "Screenshot not saved" "$work/out" || fail "F12 without a screenshots folder: no message"
"$tool" scores "$data/LEVEL1.MVT" | grep -q "Ann" || fail "F12 that failed: the run was not scored"
echo "shot $work/missing/a.png E" >"$work/shot.keys"
"$game" --script "$work/shot.keys" --data-dir "$data" --seed 1 2>/dev/null; status=$?
[ "$status" -eq 2 ] || fail "a shot into a missing folder: status $status, expected 2"

# The program ends at the closing message (the script runs out, the window
# is closed): the run is over, its replay kept and --record written.
for end in "" close; do
  fresh "end$end"
  echo "L Enter P wait 10 $end" >"$work/end.keys"
  "$game" --script "$work/end.keys" --data-dir "$data" --seed 1 --record "$work/end.mvr" >/dev/null
  status=$?
  [ "$status" -eq $([ -z "$end" ] && echo 3 || echo 0) ] || fail "ended at the closing message ($end): status $status"
  cmp -s "$work/end.mvr" "$data/replays/last.mvr" || fail "ended at the closing message ($end): no replays kept"
  "$tool" replay "$work/end.mvr" >/dev/null || fail "ended at the closing message ($end): the replay does not match"
  rm -f "$work/end.mvr"
done

# The program ends at the name prompt of a new best: no table file is left
# behind (an empty one would be no table at all), the last replay is kept.
for end in "" close; do
  fresh "name$end"
  echo "L Enter P wait 10 Enter wait 1 \"An\" $end" >"$work/name.keys"
  "$game" --script "$work/name.keys" --data-dir "$data" --seed 1 >/dev/null
  [ -e "$data/LEVEL1.HS" ] && fail "ended at the name prompt ($end): LEVEL1.HS of $(wc -c <"$data/LEVEL1.HS") bytes"
  [ -s "$data/replays/last.mvr" ] || fail "ended at the name prompt ($end): no last replay"
done

# Level names on the command line are taken in any case, as the load
# field's filter makes every name capitals.
fresh case
echo "" >"$work/none.keys"
"$game" --script "$work/none.keys" --data-dir "$data" --level level1 --text-log "$work/case.log" 2>"$work/err"
grep -q "Name: LEVEL1" "$work/case.log" || fail "--level level1 did not load LEVEL1: $(cat "$work/err")"

[ "$failures" -eq 0 ] && echo "exit_status: all checks passed"
exit $((failures > 0))
