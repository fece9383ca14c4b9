#!/usr/bin/env bash
# docs/architecture.md is the newcomer's map of the tree: every folder that
# holds code (C++, JavaScript, shell or Python files under version control)
# is named in it as `folder/`, so a new folder cannot land without its line
# on the map; and every path it names (`folder/file.h`, or `folder/name` for
# the files of one name) is there, so a file that moves or goes cannot leave
# the map behind. Also checks itself on a small tree and map.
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

# Prints each path in backquotes of the map that names nothing under root:
# neither a file or folder of that path nor files of that name with an
# ending; the status is 1 when there was any.
gone() {
  local map=$1 root=$2 bad=0 path
  while read -r path; do
    [ -e "$root/$path" ] && continue
    compgen -G "$root/$path.*" >/dev/null && continue
    echo "$path"
    bad=1
  done < <(grep -o '`[A-Za-z0-9_./-]*/[A-Za-z0-9_.-]*`' "$map" | tr -d '`' | sort -u)
  return $bad
}

failures=0
if ! report=$(gone "$source_dir/docs/architecture.md" "$source_dir"); then
  echo "FAIL: paths that docs/architecture.md names and the tree does not hold:"
  echo "$report"
  failures=$((failures + 1))
fi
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

mkdir -p "$work/tree/base" "$work/tree/play"
touch "$work/tree/base/display.h" "$work/tree/play/run.h" "$work/tree/play/replay.cpp" "$work/tree/play/replay.h"
printf '`base/display.h`, `play/replay` and `base/`; `play/gone.h`, `shell/`.\n' > "$work/paths.md"
report=$(gone "$work/paths.md" "$work/tree")
status=$?
if [ "$status" -ne 1 ] || [ "$report" != "$(printf 'play/gone.h\nshell/')" ]; then
  echo "FAIL: the path check itself gave status $status and reported:"
  echo "$report"
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] && echo "architecture: docs/architecture.md names every folder of code, and every path it names is there"
exit $((failures > 0))
