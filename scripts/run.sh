#!/usr/bin/env bash
# Installs what building and playing needs when it is missing, builds
# Morvantile (the game, the level tool and what installing needs; no tests)
# and starts it with the given arguments, e.g. scripts/run.sh /EDITOR or
# scripts/run.sh --scale 3. With nothing to rebuild it starts at once.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-missing.sh build-essential cmake pkg-config libsdl2-dev libx11-dev libpng-dev
# The first time: configure build/ without the tests and the benchmarks,
# whose libraries only scripts/setup-debian.sh installs. A build/ that
# scripts/test.sh configured keeps its settings.
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -DMORVANTILE_TESTS=OFF -DMORVANTILE_BENCH=OFF
fi
cmake --build build -j "$(nproc)"
exec build/morvantile "$@"
