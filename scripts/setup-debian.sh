#!/usr/bin/env bash
# Installs what building and testing Morvantile needs on a Debian machine.
set -euo pipefail
sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo
packages=(build-essential cmake pkg-config libsdl2-dev libpng-dev libgtest-dev libgmock-dev
          libbenchmark-dev clang libclang-rt-dev xvfb xdotool x11-apps imagemagick
          emscripten chromium
          desktop-file-utils appstream man-db dpkg-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
# npm for the browser tests' one package (some Node.js builds bring their own).
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
# playwright-core drives the installed Chromium; it downloads no browser.
cd "$(dirname "$0")/../tests/web"
if [ ! -d node_modules/playwright-core ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund --loglevel=error
fi
