#!/usr/bin/env bash
# Fuzzes the readers of outside input for SECONDS seconds (default 60):
# builds the libFuzzer targets with clang in build-fuzz, seeds the world
# file and text level targets with the bundled levels (encoded with the
# level tool for the first), the script target with the recorded key
# scripts and the replay target with the solutions' replays, the progress target with the recorded runs' progress files, and runs every target at the same time for the whole SECONDS.
# Inputs that break an invariant are kept as build-fuzz/crash-* and fail
# the script.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=$(nproc)
# Each target with the longest input worth trying.
targets=(world_file_fuzz:1200 high_scores_fuzz:420 text_level_fuzz:4096 script_fuzz:4096 replay_fuzz:8192 solver_fuzz:200 progress_fuzz:4096)

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMORVANTILE_FUZZ=ON -DMORVANTILE_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$jobs" --target "${targets[@]%%:*}" morvantile-level >/dev/null

corpus=build-fuzz/corpus
mkdir -p "$corpus/world_file_fuzz" "$corpus/text_level_fuzz" "$corpus/script_fuzz" "$corpus/replay_fuzz" "$corpus/progress_fuzz"
for level in levels/LEVEL*.txt tests/data/*.txt; do
  name=$(basename "$level" .txt)
  build-fuzz/morvantile-level encode "$level" "$corpus/world_file_fuzz/$name.MVT" --seed 1
  cp "$level" "$corpus/text_level_fuzz/"
done
cp tests/runs/*.keys "$corpus/script_fuzz/"
cp levels/solutions/*.mvr "$corpus/replay_fuzz/"
cp tests/runs/*.progress "$corpus/progress_fuzz/"
printf 'modifiers ctrl alt\nEnter Esc Tab ShiftTab Backspace Space Up Down Left Right Home End PgUp PgDn Del\nF1 F10 F12 * "a b" wait 0.5 shot a.png # note\n' \
  >"$corpus/script_fuzz/every-token.keys"

cd build-fuzz
pids=()
for target in "${targets[@]}"; do
  name=${target%%:*}
  mkdir -p "corpus/$name"
  "fuzz/$name" -max_total_time="$seconds" -max_len="${target##*:}" -print_final_stats=1 \
    "corpus/$name" >"$name.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
  name=${targets[$i]%%:*}
  if wait "${pids[$i]}"; then
    echo "$name: $(grep -m1 'stat::number_of_executed_units' "$name.log" | awk '{print $2}') inputs, no fault"
  else
    status=1
    tail -n 40 "$name.log"
    echo "$name: FAILED (see build-fuzz/$name.log)"
  fi
done
exit $status
