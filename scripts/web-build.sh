#!/usr/bin/env bash
# Builds the browser version with Debian's emscripten into one folder
# (default build-web/): index.html, morvantile.js and morvantile.wasm, ready
# for any static web host. Usage: scripts/web-build.sh [FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build-web}
mkdir -p "$out/obj"
out=$(cd "$out" && pwd)

# Emscripten's JavaScript optimizer needs Debian's node modules (acorn);
# its prebuilt system libraries are used as installed, never rebuilt.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
export EMSDK_PYTHON=${EMSDK_PYTHON:-python3}

cmake -DLEVEL_DIR="$PWD/levels" -DOUTPUT="$out/obj/bundled_levels_data.cpp" -P cmake/embed_levels.cmake

# The same sources as the desktop game's core, without libpng, plus the
# browser backend.
sources=$(ls shell/*.cpp screen/*.cpp world/*.cpp board/*.cpp platform/*.cpp platform/headless/*.cpp \
             platform/web/*.cpp 2>/dev/null; ls play/*.cpp editor/*.cpp 2>/dev/null || true)
sources=$(printf '%s\n' $sources | grep -v -e '^shell/main\.cpp$' -e '^platform/png_file\.cpp$')
sources="$sources $out/obj/bundled_levels_data.cpp"

flags=(-std=c++20 -Oz -Wall -Wextra -I.)
# One object per source, compiled side by side.
objects=()
for source in $sources; do
  objects+=("$out/obj/$(basename "$source" .cpp)-$(dirname "$source" | tr / _).o")
done
paste -d' ' <(printf '%s\n' $sources) <(printf '%s\n' "${objects[@]}") |
  FLAGS="${flags[*]}" xargs -P "$(nproc)" -L 1 sh -c 'em++ $FLAGS -c "$1" -o "$2" || exit 255' compile
# Asyncify lets the game's blocking loops sleep in the browser. Only the
# game's own functions (and std::function, which may call back into them)
# can be on the stack when it sleeps, so the library code is left out of the
# instrumentation: that halves the size it adds.
em++ -Oz "${objects[@]}" -o "$out/morvantile.js" \
  -sASYNCIFY -sASYNCIFY_IGNORE_INDIRECT '-sASYNCIFY_ADD=["main","morv::*","std::__2::__function::*"]' \
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH -sFORCE_FILESYSTEM -lidbfs.js --pre-js platform/web/persist.js
cp platform/web/index.html "$out/index.html"
echo "built $out: index.html morvantile.js morvantile.wasm"
