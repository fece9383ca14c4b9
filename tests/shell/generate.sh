#!/usr/bin/env bash
# The level tool's generate: a bad command line is status 2 with a message
# that says what is wrong; a day's level comes out byte for byte the same
# every time, to a file or to standard output, and its report is what
# check prints for the level it wrote (with the par proven under both key
# models, the ball alone reaching no exit, 30 ticks of slack and the
# coverage lines); the day's ideas make the difference they claim.
# Arguments: the game executable (the level tool is built beside it), tests/.
set -uo pipefail
tool="$(dirname "$1")/morvantile-level"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

while IFS='|' read -r args message; do
  # shellcheck disable=SC2086
  "$tool" generate $args >"$work/out" 2>"$work/err"; status=$?
  [ $status -eq 2 ] || fail "generate $args: status $status"
  grep -qF -- "$message" "$work/err" || fail "generate $args: '$(cat "$work/err")', expected '$message'"
  [ -s "$work/out" ] && fail "generate $args wrote: $(head -3 "$work/out")"
done <<'END'
|generate needs --seed N or --daily YYYY-MM-DD
--seed|--seed needs a value
--seed abc|--seed needs a whole number from 0 to 4294967295
--seed -1|--seed needs a whole number from 0 to 4294967295
--seed 4294967296|--seed needs a whole number from 0 to 4294967295
--seed 1 --ideas ladder|unknown idea 'ladder'
--seed 1 --ideas bridge,|unknown idea ''
--seed 1 --ideas soil,soil|the idea soil is named twice
--seed 1 --size huge|--size needs strip, half or full
--seed 1 --placements 21|--placements needs a number from 0 to 20
--seed 1 --kinds x|--kinds needs a number from 0 to 3
--seed 1 --threads 0|--threads needs a number from 1 to 64
--seed 1 extra|unknown option or operand: extra
--daily 2027-02-29|--daily needs a date YYYY-MM-DD of the years 2000 to 2099
--daily 2100-01-01|--daily needs a date YYYY-MM-DD of the years 2000 to 2099
--daily 27-01-01|--daily needs a date YYYY-MM-DD of the years 2000 to 2099
--daily 2027-01-01 --seed 1|generate needs --seed N or --daily YYYY-MM-DD
--daily 2027-01-01 --size full|--daily has its own ideas and size
END
"$tool" generate --seed 1 --out '' >/dev/null 2>"$work/err"; status=$?
[ $status -eq 2 ] && grep -q "an empty name" "$work/err" || fail "--out '': status $status, $(cat "$work/err")"

# The day's level, twice: to a file with the report on standard output, and
# to standard output with the report on standard error.
"$tool" generate --daily 2027-01-03 --out "$work/DAY.txt" >"$work/report" 2>"$work/err" ||
  fail "generate --daily: $(cat "$work/err")"
"$tool" generate --daily 2027-01-03 >"$work/again.txt" 2>"$work/report2" || fail "generate --daily again"
cmp -s "$work/DAY.txt" "$work/again.txt" || fail "the day's level differs from one run to the next"
cmp -s "$work/report" "$work/report2" || fail "the report differs: $(diff "$work/report" "$work/report2")"
report=$(cat "$work/report")
grep -qx 'with no key: no exit' <<<"$report" || fail "the ball alone: $report"
par=$(sed -n 's/^par: \([0-9]*\),.*/\1/p' <<<"$report")
grep -q "^best, a key at every tick: $par (phase [0-3], proven: yes)" <<<"$report" || fail "par not proven: $report"
grep -q "^best, key gap 40 ms with the mouse: $par (phase [0-3], proven: yes)" <<<"$report" ||
  fail "a person does not reach the par: $report"
slack=$(sed -n 's/^tightest placement: \([0-9]*\) ticks of slack$/\1/p' <<<"$report")
[ -n "$slack" ] && [ "$slack" -ge 30 ] || fail "slack ${slack:-none} below 30 ticks"
grep -qx 'columns passed: [0-9]* of 40' <<<"$report" && grep -qx 'rows passed: [0-9]* of 28' <<<"$report" ||
  fail "no coverage lines: $report"

# check on the written level prints the same lines.
"$tool" check "$work/DAY.txt" --threads 4 >"$work/check" 2>&1 || fail "check: $(cat "$work/check")"
grep -v '^ideas: \|^candidates: \|^states: ' "$work/report" | diff - "$work/check" >"$work/diff" ||
  fail "check prints otherwise than generate: $(cat "$work/diff")"

# The day's ideas, commands: without each unsolvable or 25 % worse.
ideas=$(sed -n 's/^ideas: //p' <<<"$report")
[ -n "$ideas" ] || fail "no ideas line: $report"
for idea in ${ideas//,/ }; do
  case $idea in antigravity | barricade | bridge) ;; *) fail "the day's idea is '$idea'" ;; esac
  "$tool" solve "$work/DAY.txt" --without "$idea" --threads 4 >"$work/solve" 2>&1
  grep -qx 'proven: yes' "$work/solve" || fail "without $idea: not proven"
  best=$(sed -n 's/^best: \([0-9]*\).*/\1/p' "$work/solve")
  [ -z "$best" ] || [ $((best * 4)) -ge $((par * 5)) ] || fail "without $idea: $best is not 25 % above $par"
done

[ $failures -eq 0 ] || exit 1
