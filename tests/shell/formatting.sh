#!/usr/bin/env bash
# Every C++ file of the tree is as clang-format leaves it, with the style of
# .clang-format and the version Debian packages (clang-format-14), so that a
# reformat never mixes into a change of behaviour. Lists the files that
# differ.
# Arguments: the game executable (unused), tests/.
set -uo pipefail
source_dir=$(cd "$2/.." && pwd)
format=$(command -v clang-format-14) || { echo "clang-format-14 is not installed (scripts/setup-debian.sh installs it)"; exit 1; }
cd "$source_dir" || exit 1

# In a checkout, the files git knows (and new ones it does not ignore);
# elsewhere, every C++ file outside the build folders.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  files=$(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
else
  files=$(find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | grep -v node_modules)
fi
bad=0
for f in $files; do
  [ -f "$f" ] || continue
  if ! "$format" --dry-run --Werror "$f" >/dev/null 2>&1; then
    echo "not formatted: $f (clang-format-14 -i $f)"
    bad=1
  fi
done
[ "$bad" = 0 ] && echo "every C++ file is formatted"
exit "$bad"
