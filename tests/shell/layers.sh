#!/usr/bin/env bash
# The include directions: every #include "folder/file.h" of the tree goes
# from a folder to one that docs/layers.txt lets it include, and the table
# itself has no circle (a topological sort of it succeeds), since a circle
# would let two folders include each other through it. Also checks itself on
# a small tree with an include that goes up and a folder the table does not
# know, and on a small table with a circle.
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

# Sorts the table's folders so that each comes after every folder it may
# include; prints the folders of a circle and returns 1 when there is one.
# A folder that names itself is no circle (its own includes are always
# allowed).
sort_layers() {
  local sorted
  if ! sorted=$(awk '
        { sub(/#.*/, "") }
        !/:/ { next }
        {
          folder = $0; sub(/:.*/, "", folder); sub(/^[ \t]+/, "", folder)
          if (folder == "any") next
          rest = $0; sub(/^[^:]*:/, "", rest)
          n = split(rest, names, " ")
          print folder, folder
          for (i = 1; i <= n; ++i) if (names[i] != folder) print names[i], folder
        }' "$1" | tsort 2>&1 >/dev/null); then
    echo "$sorted" | sed -n 's/^tsort: \([^:]*\)$/\1/p' | awk '!seen[$0]++' | paste -sd ' '
    return 1
  fi
}

failures=0
if ! circle=$(sort_layers "$table"); then
  echo "FAIL: docs/layers.txt has a circle through: $circle"
  failures=$((failures + 1))
fi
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

# The sort itself: a table whose layers lean on each other in a circle
# (through a third one) is refused and the circle named; the same table
# with the circle broken is accepted.
cat > "$work/cyclic.txt" <<'TABLE'
base:
world:    base
board:    base world play  # the circle: play stands on board
play:     base world board
any:      tests
TABLE
circle=$(sort_layers "$work/cyclic.txt")
status=$?
if [ "$status" -ne 1 ] || [ "$circle" != "board play" ]; then
  echo "FAIL: the cyclic fixture gave status $status and circle '$circle'"
  failures=$((failures + 1))
fi
sed 's/ play  #.*//' "$work/cyclic.txt" > "$work/acyclic.txt"
if ! circle=$(sort_layers "$work/acyclic.txt"); then
  echo "FAIL: the fixture without its circle was refused: $circle"
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] && echo "layers: every include goes down the layers, and the table has no circle"
exit $((failures > 0))
