#!/usr/bin/env bash
# Draws every bundled level into docs/levels/NAME.png, the pictures the
# README shows, with the level tool of a build folder (build/ unless given).
# Run it after changing a level.
set -euo pipefail
cd "$(dirname "$0")/.."
tool=${1:-build}/morvantile-level
mkdir -p docs/levels
for level in levels/LEVEL*.txt; do
  "$tool" render "$level" "docs/levels/$(basename "$level" .txt).png"
done
