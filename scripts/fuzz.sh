#!/usr/bin/env bash
# Fuzzes the world file reader for SECONDS seconds (default 60): builds the
# libFuzzer target with clang in build-fuzz, makes a seed corpus from the
# bundled levels with the level tool, and runs the target on it. Inputs that
# break an invariant are kept as build-fuzz/crash-* and fail the script.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=$(nproc)

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMORVANTILE_FUZZ=ON -DMORVANTILE_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$jobs" --target world_file_fuzz morvantile-level >/dev/null

corpus=build-fuzz/world-corpus
mkdir -p "$corpus"
for level in levels/*.txt; do
  name=$(basename "$level" .txt)
  build-fuzz/morvantile-level encode "$level" "$corpus/$name.MVT" --seed 1
done

cd build-fuzz
fuzz/world_file_fuzz -max_total_time="$seconds" -max_len=1200 -print_final_stats=1 world-corpus
