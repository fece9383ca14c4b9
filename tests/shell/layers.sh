#!/usr/bin/env bash
# The include directions: every #include "folder/file.h" of the tree goes
# from a folder to one that docs/layers.txt lets it include. Also checks
# itself on a small tree with an include that goes up and a folder the
# table does not know.
# Arguments: the game executable (unused), tests/.
set -uo pipefail
source_dir=$(cd "$2/.." && pwd)
table="$source_dir/docs/layers.txt"

# Prints one line for each include of the C++ files under tree (given as
# paths relative to it on stdin) that the table does not allow; the status
# is 1 when there was any.
check() {
  local tree=$1
  awk -v table="$table" '
    BEGIN {
      while ((getline line < table) > 0) {
        sub(/#.*/, "", line)
        if (line !~ /:/) continue
        folder = line; sub(/:.*/, "", folder)
        rest = line; sub(/^[^:]*:/, "", rest)
        n = split(rest, names, " ")
        if (folder == "any") { for (i = 1; i <= n; ++i) free[names[i]] = 1; continue }
        known[folder] = 1
        for (i = 1; i <= n; ++i) allowed[folder, names[i]] = 1
      }
      bad = 0
    }
    FNR == 1 {
      path = substr(FILENAME, length(tree) + 2)
      folder = path; sub(/\/[^\/]*$/, "", folder)
      top = folder; sub(/\/.*/, "", top)
      skip = (path in free) || (folder in free) || (top in free) || path !~ /\//
      if (!skip && !(folder in known)) {
        print path ": the folder " folder " is not in docs/layers.txt"
        bad = 1; skip = 1
      }
    }
    !skip && /^[ \t]*#[ \t]*include[ \t]*"/ {
      target = $0; sub(/^[^"]*"/, "", target); sub(/".*/, "", target)
      if (target !~ /\//) next  # beside the including file
      to = target; sub(/\/[^\/]*$/, "", to)
      if (to == folder || (folder, to) in allowed) next
      print path ":" FNR ": includes " target ", but " folder "/ may not include " to "/"
      bad = 1
    }
    END { exit bad }
  ' tree="$tree" $(sed "s|^|$tree/|")
}

failures=0
if ! (cd "$source_dir" && git ls-files '*.cpp' '*.h' 2>/dev/null || find . -name '*.cpp' -o -name '*.h' |
      grep -v '^\./build' | sed 's|^\./||') | check "$source_dir"; then
  echo "FAIL: includes against the layers (docs/layers.txt)"
  failures=$((failures + 1))
fi

# The check itself: an include up the layers and an unknown folder are both
# reported, an include down them is not.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/play" "$work/state" "$work/newfolder"
printf '#include "state/game.h"\n#include "shell/game.h"\n' > "$work/play/run.cpp"
printf '#include "world/level.h"\n' > "$work/state/game.h"
printf '#include "base/keys.h"\n' > "$work/newfolder/x.cpp"
report=$(printf 'play/run.cpp\nstate/game.h\nnewfolder/x.cpp\n' | check "$work")
expected="play/run.cpp:2: includes shell/game.h, but play/ may not include shell/
newfolder/x.cpp: the folder newfolder is not in docs/layers.txt"
if [ "$report" != "$expected" ]; then
  echo "FAIL: the check itself reported:"
  echo "$report"
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] && echo "layers: every include goes down the layers"
exit $((failures > 0))
