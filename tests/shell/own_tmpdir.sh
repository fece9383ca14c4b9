#!/usr/bin/env bash
# The wrapper every test runs under (tests/own_tmpdir.sh): the test gets a
# fresh temporary folder; one that passes and leaves something in it fails
# and the leftovers are listed and kept; one that fails keeps its files and
# its status; a skip (77) passes through.
# Arguments: the game executable (unused), tests/.
set -uo pipefail
wrapper="$2/own_tmpdir.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# case | the test's command | the status expected | what stays in the temporary folder
while IFS='|' read -r name command expected kept; do
  name=$(echo $name) expected=$(echo $expected) kept=$(echo $kept)
  rm -rf "$work/tmp" && mkdir "$work/tmp"
  output=$(TMPDIR="$work/tmp" bash "$wrapper" bash -c "$command" 2>&1)
  status=$?
  left=$(cd "$work/tmp" && find . -mindepth 2 | sed 's|^\./[^/]*/||' | sort | paste -sd ' ')
  if [ "$status" != "$expected" ] || [ "$left" != "$kept" ]; then
    echo "FAIL: $name: status $status (wanted $expected), kept '$left' (wanted '$kept'): $output"
    failures=$((failures + 1))
  fi
done <<'CASES'
clean         | d=$(mktemp -d) && touch "$d/x" && rm -r "$d"       | 0  |
leaves a file | touch "$TMPDIR/left"                               | 1  | left
leaves a tree | mkdir -p "$TMPDIR/a/b"                             | 1  | a a/b
fails         | touch "$TMPDIR/report"; exit 3                     | 3  | report
fails clean   | exit 2                                             | 2  |
skipped       | exit 77                                            | 77 |
CASES

# The folder the test sees is a fresh one inside the given temporary
# folder, and others may enter it (the unprivileged checks need that).
rm -rf "$work/tmp" && mkdir "$work/tmp"
seen=$(TMPDIR="$work/tmp" bash "$wrapper" bash -c 'echo "$TMPDIR"; stat -c %a "$TMPDIR"')
case "$seen" in
  "$work/tmp/"*$'\n'755) ;;
  *) echo "FAIL: the test saw the temporary folder and mode: $seen"; failures=$((failures + 1)) ;;
esac

[ "$failures" -eq 0 ] && echo "own_tmpdir: leftovers fail a passing test, a failing one keeps its files"
exit $((failures > 0))
