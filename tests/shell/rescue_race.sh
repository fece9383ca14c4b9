#!/usr/bin/env bash
# Eight editors with unsaved changes are closed at the same moment into one
# data folder (logging out with several windows open): every one keeps its
# level in a RESCUE file of its own, and its console line names that file.
# Arguments: the game executable (the level tool is built beside it), tests/.
set -uo pipefail
game=$1
tool="$(dirname "$1")/morvantile-level"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
mkdir "$work/d"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Editor n puts a block n cells right of the cursor's first cell (21, 15).
pids=()
for n in 0 1 2 3 4 5 6 7; do
  { echo -n "C "; for _ in $(seq "$n"); do echo -n "Right "; done; echo "B close"; } >"$work/$n.keys"
done
for n in 0 1 2 3 4 5 6 7; do
  "$game" /EDITOR --script "$work/$n.keys" --data-dir "$work/d" >"$work/$n.out" 2>&1 &
  pids+=($!)
done
for n in 0 1 2 3 4 5 6 7; do
  wait "${pids[$n]}" || fail "editor $n ended with status $?"
done

names=()
for n in 0 1 2 3 4 5 6 7; do
  name=$(grep -o 'kept as RESCUE[0-9]*' "$work/$n.out" | cut -d' ' -f3)
  [ -n "$name" ] || { fail "editor $n did not say where its level went: $(cat "$work/$n.out")"; continue; }
  names+=("$name")
  # Row 15 of the decoded level (the grid starts at row and column 2): the
  # block is in column 21 + n.
  row=$("$tool" decode "$work/d/$name.MVT" | sed -n '/^grid:/,$p' | sed -n 15p)
  [ "${row:19+n:1}" = B ] && [ "$(tr -cd B <<<"$row")" = B ] || fail "editor $n said $name, which holds another level"
done
[ "$(printf '%s\n' "${names[@]}" | sort -u | wc -l)" -eq 8 ] || fail "the eight editors named $(echo "${names[@]}")"
[ "$(ls "$work/d" | grep -c '^RESCUE[0-9]*\.MVT$')" -eq 8 ] || fail "the folder holds $(ls "$work/d" | tr '\n' ' ')"
[ -z "$(ls -A "$work/d" | grep -v '^RESCUE[0-9]*\.MVT$')" ] || fail "something else was left: $(ls -A "$work/d" | tr '\n' ' ')"

[ "$failures" -eq 0 ] && echo "rescue race: all checks passed"
exit $((failures > 0))
