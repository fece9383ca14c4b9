#!/usr/bin/env bash
# Installs what building and testing Morvantile needs on a Debian machine
# (scripts/run.sh installs only what playing needs).
set -euo pipefail
cd "$(dirname "$0")/.."
packages=(build-essential cmake pkg-config clang-format-14 libsdl2-dev libx11-dev libpng-dev libgtest-dev libgmock-dev
          libbenchmark-dev clang libclang-rt-dev lld xvfb xdotool x11-apps imagemagick
          emscripten chromium
          desktop-file-utils appstream man-db dpkg-dev lintian python3)
# npm for the browser tests' one package (some Node.js builds bring their own).
command -v npm >/dev/null || packages+=(npm)
scripts/install-missing.sh "${packages[@]}"
# playwright-core drives the installed Chromium; it downloads no browser.
cd tests/web
if [ ! -d node_modules/playwright-core ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund --loglevel=error
fi
