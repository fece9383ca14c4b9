#!/usr/bin/env bash
# docs/architecture.md is the newcomer's map of the tree: every folder that
# holds code (C++, JavaScript, shell or Python files under version control)
# is named in it as `folder/`, so a new folder cannot land without its line
# on the map. Also checks itself on a small tree and map.
# Arguments: the game executable (unused), tests/.
set -uo pipefail
source_dir=$(cd "$2/.." && pwd)

# Prints each folder of the files listed on stdin that the map does not
# name; the status is 1 when there was any.
unnamed() {
  local map=$1 bad=0 folder
  while read -r folder; do
    [ "$folder" = . ] && continue
    if ! grep -qF "\`$folder/\`" "$map"; then
      echo "$folder"
      bad=1
    fi
  done < <(sed 's|/[^/]*$||; t; s|.*|.|' | sort -u)
  return $bad
}

failures=0
if ! report=$(cd "$source_dir" && git ls-files '*.cpp' '*.h' '*.js' '*.sh' '*.py' | unnamed docs/architecture.md); then
  echo "FAIL: folders of code that docs/architecture.md does not name:"
  echo "$report"
  failures=$((failures + 1))
fi

# The check itself: a folder named only inside a longer path, or not at
# all, is reported; one named as `folder/` (at the top or nested) is not,
# nor are files at the top of the tree.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '# Map\n\n`base/` the frame; `platform/sdl/` the window; see `play/run.h`.\n' > "$work/map.md"
report=$(printf 'base/a.cpp\nplatform/sdl/b.cpp\nplay/run.h\nsolver/s.cpp\ntop.sh\n' | unnamed "$work/map.md")
status=$?
if [ "$status" -ne 1 ] || [ "$report" != "$(printf 'play\nsolver')" ]; then
  echo "FAIL: the check itself gave status $status and reported:"
  echo "$report"
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] && echo "architecture: docs/architecture.md names every folder of code"
exit $((failures > 0))
