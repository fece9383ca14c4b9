#!/usr/bin/env bash
# Installs what is missing, builds Morvantile and starts it with the given
# arguments, e.g. scripts/run.sh /EDITOR or scripts/run.sh --scale 3.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
cmake -S . -B build >/dev/null
cmake --build build -j "$(nproc)" >/dev/null
exec build/morvantile "$@"
