#!/usr/bin/env bash
# Today's level in the real program, driven by key scripts: --today sets the
# day (a script run has no today's level without it); the level list's
# first row is the level the level tool's `generate --daily` makes of that
# day, with the par the tool proves, written to the data folder under the
# day's name and played under it; another day leaves yesterday's file (and
# with it its table) where it was, listed with the player's own; a file of
# that name that holds another level is kept as it is; a date the game
# cannot take is a bad command line.
# Arguments: the game executable (the level tool is built beside it), tests/.
set -uo pipefail
game=$1
tool="$(dirname "$1")/morvantile-level"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/xdg"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

data="$work/data"
mkdir -p "$data"
source "$(dirname "$0")/../play_script.bash"
# The list's rows as drawn: "NAME TITLE PAR" without the mark and the best.
row() { awk -F'\t' -v n="$1" '$1 == 16 && $4 ~ "^.. " n " " { print substr($4, 4) }' "$work/log" | tail -1 | sed 's/ *$//'; }

# The day the tool makes a level of, and what it says of it.
day=2027-01-01 name=D-270101
"$tool" generate --daily "$day" --out "$work/made.txt" >"$work/made" 2>&1 || { echo "FAIL: the tool made no level of $day"; exit 1; }
par=$(sed -n 's/^par: \([0-9]*\).*/\1/p' "$work/made")
title=$(sed -n 's/^title: //p' "$work/made.txt")
[ -n "$par" ] && [ -n "$title" ] || { echo "FAIL: no par or title in the tool's output: $(cat "$work/made")"; exit 1; }

# No --today, or --today none: a script run shows no today's level.
play 'F2 Esc'
! logged "Today's level" || fail "a script run without --today has a today's level"
play 'F2 Esc' --today none
! logged "Today's level" || fail "--today none has a today's level"

# The first row, under its heading; the file written under the day's name
# holds the tool's level.
play 'F2 Esc' --today "$day"
logged "Today's level" || fail "no heading for today's level"
want=$(printf '%-8s %-23s %3s' "$name" "$title" "$par")
[ "$(row "$name")" = "$want" ] || fail "today's row is '$(row "$name")', not '$want'"
logged "Name: $name" || fail "the list does not open on today's level"
[ -f "$data/$name.MVT" ] || fail "$name.MVT was not written"
"$tool" decode "$data/$name.MVT" >"$work/kept.txt" && cmp -s "$work/kept.txt" "$work/made.txt" ||
  fail "$name.MVT is not the tool's level"

# Enter plays it under its name (given up: its table, empty), and the menu
# then gives its name and par.
play 'F2 Enter wait 1 Esc wait 1 Enter wait 1 Enter wait 1' --today "$day"
logged "ANTIGRAVITY:" || fail "Enter on today's row started no run"
awk -F'\t' '/Top Scorers/ { f = 1 } f { print $4 }' "$work/log" >"$work/menu"
grep -qx "Name: $name" "$work/menu" || fail "after the run the level in memory is not $name"
grep -q "^Par: $par   Your best" "$work/menu" || fail "after the run the menu does not show today's par $par"

# The next day: its own row first, and yesterday's level still there, with
# the player's own.
play 'F2 End Esc' --today 2027-01-02
[ -n "$(row D-270102)" ] || fail "the next day has no row D-270102"
awk -F'\t' '$4 == "Your own levels" { own = 1 } own && $4 ~ "D-270101" { found = 1 } END { exit !found }' "$work/log" ||
  fail "yesterday's $name is not listed with the player's own levels"
[ -f "$data/$name.MVT" ] || fail "yesterday's $name.MVT is gone"

# A file of the day's name that holds another level stays as it is, and is
# no today's level with a par.
rm -f "$data"/D-*.MVT
"$tool" encode "$(dirname "$0")/../../levels/LEVEL1.txt" "$data/$name.MVT" --seed 1
cp "$data/$name.MVT" "$work/own.MVT"
play 'F2 Esc' --today "$day"
cmp -s "$data/$name.MVT" "$work/own.MVT" || fail "the player's own $name.MVT was replaced"
[ "$(row "$name")" = "$(printf "%-8s %s" "$name" "First Roll")" ] || fail "the player's $name shows as '$(row "$name")'"

# Dates the game refuses.
for bad in 2027-02-29 1999-12-31 2100-01-01 27-01-01 2027-1-1 tomorrow ""; do
  play 'Esc' --today "$bad"
  [ "$status" -eq 2 ] || fail "--today '$bad': status $status"
  grep -qF -- "--today needs a date YYYY-MM-DD of the years 2000 to 2099, or none" "$work/err" || fail "--today '$bad': stderr '$(cat "$work/err")'"
done

[ "$failures" -eq 0 ] && echo "todays_level: ok"
exit $((failures > 0))
