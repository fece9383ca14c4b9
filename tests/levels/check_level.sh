#!/usr/bin/env bash
# One bundled level against levels/pars.txt and its idea:
#   check_level.sh LEVEL_TOOL LEVELS_DIR IDEAS NAME [SECONDS]
# `morvantile-level check` must find that the ball alone reaches no exit,
# and prove the par (the best with a key at every tick, which no input
# beats) for the phase pars.txt records; a person must reach it too: the
# proven best with the keys at the key gap and the mouse is the par.
# LEVEL1 to LEVEL5 must leave at least 90 ticks of slack, and LEVEL16 to
# LEVEL20 need at least four placements of two kinds. The pack played
# across the board (LEVEL21 on) needs those four placements too, a slack of
# at least 30 ticks, at least 560 cells that are not metal, and a par run
# that passes through at least 24 of the 40 columns and 14 of the 28 rows.
# Then every variant that IDEAS lists for the level is
# solved: the idea must make the difference it claims. SECONDS bounds each
# search (default 30).
set -uo pipefail
tool=$1 levels=$2 ideas=$3 name=$4 seconds=${5:-30}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "check_level $name: $*" >&2; exit 1; }

level="$levels/$name.txt"
[ -f "$level" ] || fail "no $level"
read -r par gap phase best0 < <(awk -v n="$name" '$1 == n { print $2, $3, $4, $5 }' "$levels/pars.txt")
[ -n "${best0:-}" ] || fail "no line in pars.txt"

"$tool" check "$level" --seconds "$seconds" >"$work/check" 2>&1 || fail "check failed: $(cat "$work/check")"
report=$(cat "$work/check")
grep -qx 'with no key: no exit' <<<"$report" || fail "the ball alone: $(grep 'with no key' <<<"$report")"
[ "$par" = "$best0" ] || fail "the par $par is not the best with a key at every tick, $best0"
grep -q "^best, a key at every tick: $par (phase $phase, proven: yes)" <<<"$report" ||
  fail "par $par (phase $phase) not proven: $(grep '^best, a key at every tick' <<<"$report")"
grep -q "^best, key gap $gap ms with the mouse: $par (phase $phase, proven: yes)" <<<"$report" ||
  fail "a person does not reach the par $par: $(grep "^best, key gap $gap ms with the mouse" <<<"$report")"
number=${name#LEVEL}
slack=$(sed -n 's/^tightest placement: \([0-9]*\) ticks of slack$/\1/p' <<<"$report")
if [ "$number" -le 5 ]; then
  [ -n "$slack" ] && [ "$slack" -ge 90 ] || fail "slack ${slack:-unknown} is below 90 ticks"
fi
if [ "$number" -ge 16 ]; then
  placed=$(grep "^best, key gap $gap ms with the mouse:" <<<"$report" | grep -o '[a-z]* placed')
  [ "$(wc -l <<<"$placed")" -ge 4 ] && [ "$(sort -u <<<"$placed" | wc -l)" -ge 2 ] ||
    fail "the par needs fewer than four placements of two kinds: $(tr '\n' ',' <<<"$placed")"
fi
if [ "$number" -ge 21 ]; then
  [ -n "$slack" ] && [ "$slack" -ge 30 ] || fail "slack ${slack:-unknown} is below 30 ticks"
  used=$(awk 'grid { n += gsub(/[^M]/, "") } /^grid:/ { grid = 1 } END { print n + 0 }' "$level")
  [ "$used" -ge 560 ] || fail "only $used cells are not metal"
  columns=$(sed -n 's/^columns passed: \([0-9]*\) of 40$/\1/p' <<<"$report")
  rows=$(sed -n 's/^rows passed: \([0-9]*\) of 28$/\1/p' <<<"$report")
  [ -n "$columns" ] && [ "$columns" -ge 24 ] && [ -n "$rows" ] && [ "$rows" -ge 14 ] ||
    fail "the par run passes through ${columns:-?} columns and ${rows:-?} rows, not 24 and 14"
  # No two of the pack alike: every other board of it differs from this one
  # in at least 100 cells.
  for other in "$levels"/LEVEL*.txt; do
    n=$(basename "$other" .txt) && n=${n#LEVEL}
    [ "$n" -ge 21 ] && [ "$n" != "$number" ] || continue
    differ=$(awk 'FNR == 1 { file++ } /^grid:/ { grid[file] = 1; next }
      grid[file] { row[file, ++rows[file]] = $0 }
      END { for (k in row) { split(k, at, SUBSEP); if (at[1] != 1) continue
              a = row[1, at[2]]; b = row[2, at[2]]
              for (i = 1; i <= 40; i++) d += substr(a, i, 1) != substr(b, i, 1) }
            print d + 0 }' "$level" "$other")
    [ "$differ" -ge 100 ] || fail "its board differs from LEVEL$n's in only $differ cells"
  done
fi

# The variants. A line of the solver's output: "best: N (...)" with a
# solution, "no solution: the level cannot be solved" when there is none.
while read -r _ kind a b claim; do
  variant="$level"
  flags=()
  case $kind in
    without) flags=(--without "$a") claim=$b ;;
    tile)
      [ "$a" = _ ] && a=' '
      [ "$b" = _ ] && b=' '
      variant="$work/variant.txt"
      awk -v from="$a" -v to="$b" 'grid { gsub(from == "." ? "[.]" : from, to) } { print } /^grid:/ { grid = 1 }' \
        "$level" >"$variant"
      ;;
    fall-limit)
      variant="$work/variant.txt"
      sed "s/^fall-limit: .*/fall-limit: $a/" "$level" >"$variant"
      claim=$b
      ;;
    *) fail "unknown idea '$kind'" ;;
  esac
  cmp -s "$variant" "$level" && [ ${#flags[@]} -eq 0 ] && fail "the variant $kind $a $b changes nothing"
  "$tool" solve "$variant" "${flags[@]}" --seconds "$seconds" >"$work/solve" 2>&1
  result=$(cat "$work/solve")
  grep -qx 'proven: yes' <<<"$result" || fail "$kind $a $b: not proven within $seconds s"
  best=$(sed -n 's/^best: \([0-9]*\).*/\1/p' <<<"$result")
  case $claim in
    worse) [ -z "$best" ] || [ $((best * 4)) -ge $((par * 5)) ] || fail "$kind $a $b: best $best is not 25 % above $par" ;;
    better) [ -n "$best" ] && [ $((best * 5)) -le $((par * 4)) ] || fail "$kind $a $b: best ${best:-none} is not 25 % below $par" ;;
    *) fail "unknown claim '$claim'" ;;
  esac
done < <(awk -v n="$name" '$1 == n' "$ideas")
exit 0
