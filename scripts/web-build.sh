#!/usr/bin/env bash
# Builds the browser version with Debian's emscripten (its CMake toolchain,
# in build-web/) and puts the site's four files into FOLDER (default
# build-web/site), ready for any static web host: index.html and page.css
# (the page around the game), morvantile.js (the runtime with the page's
# script inside it) and morvantile.wasm (the game, which gives the page its
# level list with the pars and goals). Usage: scripts/web-build.sh [FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build-web/site}")

# Emscripten's JavaScript optimizer needs Debian's node modules (acorn);
# its prebuilt system libraries are used as installed, never rebuilt.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
export EMSDK_PYTHON=${EMSDK_PYTHON:-python3}

emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_CXX_FLAGS_MINSIZEREL="-Oz -DNDEBUG" \
  -DMORVANTILE_WEB_OUTPUT="$out" >/dev/null
cmake --build build-web -j "$(nproc)"
echo "built $out: index.html page.css morvantile.js morvantile.wasm"
