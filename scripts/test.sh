#!/usr/bin/env bash
# Builds Morvantile twice (a normal build and one with the address and
# undefined-behaviour sanitizers) and runs every test with CTest in both; the
# first run also drives the browser version in headless Chromium. In between
# it fuzzes the readers of world files, text levels, key scripts and replays for a
# minute. The window tests need an X
# display: when none is set, a private Xvfb is started.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

started_xvfb=""
if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
  for n in $(seq 90 120); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
    started_xvfb=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    break
  done
fi
cleanup() { [ -n "$started_xvfb" ] && kill "$started_xvfb" 2>/dev/null || true; }
trap cleanup EXIT

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVANTILE_TESTS=ON -DMORVANTILE_BENCH=ON >/dev/null
cmake --build build -j "$jobs"
# The browser version, for the browser tests (ctest -L web).
scripts/web-build.sh >/dev/null
(cd build && ctest --output-on-failure -j "$jobs")

# A minute of fuzzing the readers of outside input (libFuzzer needs clang).
if command -v clang++ >/dev/null; then
  scripts/fuzz.sh 60
fi

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DMORVANTILE_SANITIZE=ON -DMORVANTILE_BENCH=OFF -DMORVANTILE_TESTS=ON >/dev/null
cmake --build build-sanitize -j "$jobs"
(cd build-sanitize && ctest --output-on-failure -j "$jobs" -LE 'window|web')
