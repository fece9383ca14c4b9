#!/usr/bin/env bash
# Runs a browser test (web_test.js, or the script named fourth) against a
# built web folder.
# Usage: web_test.sh GAME LEVEL_TOOL WEB_FOLDER [SCRIPT]. Skips (77) when the web
# version or the browser tooling is not there; scripts/test.sh builds and
# installs both.
set -u
here=$(cd "$(dirname "$0")" && pwd)
web=$3
if [ ! -f "$web/morvantile.wasm" ]; then
  echo "SKIP: no web build in $web (scripts/web-build.sh makes one)"
  exit 77
fi
if [ ! -d "$here/node_modules/playwright-core" ] || ! command -v chromium >/dev/null; then
  echo "SKIP: playwright-core or chromium is missing (scripts/setup-debian.sh installs them)"
  exit 77
fi
exec node "$here/${4:-web_test.js}" "$1" "$2" "$web" "$here/../../levels"
