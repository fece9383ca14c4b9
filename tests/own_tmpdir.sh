#!/usr/bin/env bash
# Runs one test (the command given) with a temporary folder of its own:
# TMPDIR points at a fresh folder in the system's temporary folder, so
# whatever the test, the programs it starts and the tools they call put
# there is seen. A test that passes (or is skipped) must leave that folder
# empty: the folder is removed, or the test fails and lists what was left.
# A test that fails keeps its folder for its report and says where it is.
# Usage: own_tmpdir.sh COMMAND [ARGUMENTS...]
set -u
scratch=$(mktemp -d "${TMPDIR:-/tmp}/morvantile-test.XXXXXX") || exit 1
# Open to every user, as the system's temporary folder is: the tests of
# write-protected files run their checks as an unprivileged user.
chmod 755 "$scratch"
TMPDIR=$scratch "$@"
status=$?
if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
  if [ -n "$(ls -A "$scratch")" ]; then
    echo "own_tmpdir: the failed test's temporary files are kept in $scratch"
  else
    rmdir "$scratch"
  fi
  exit "$status"
fi
left=$(cd "$scratch" && find . -mindepth 1 -maxdepth 2 | sed 's|^\./||' | sort)
if [ -n "$left" ]; then
  echo "FAIL: the test left these in its temporary folder $scratch (kept):"
  echo "$left"
  exit 1
fi
rmdir "$scratch"
exit "$status"
