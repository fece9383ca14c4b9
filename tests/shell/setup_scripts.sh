#!/usr/bin/env bash
# The set-up scripts call apt only for what is missing: with every package
# installed no apt-get runs at all; with some missing, one install asks for
# exactly those. scripts/run.sh asks only for what building and playing
# needs, configures build/ without the tests the first time, and on a second
# start only builds and starts the game. Runs against fake dpkg-query,
# apt-get, sudo, cmake and npm on PATH, in a copy of the scripts.
# Arguments: the game executable (unused), tests/.
set -uo pipefail
repo="$2/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

tree="$work/tree"
mkdir -p "$tree/scripts" "$tree/tests/web/node_modules/playwright-core" "$work/bin"
cp "$repo"/scripts/{run.sh,setup-debian.sh,install-missing.sh} "$tree/scripts/"
touch "$tree/tests/web/package-lock.json"
touch "$tree/tests/web/node_modules/.package-lock.json"
log="$work/calls"
# dpkg-query knows the packages listed in $work/installed.
cat >"$work/bin/dpkg-query" <<FAKE
#!/bin/sh
for p; do :; done
grep -qx "\$p" "$work/installed" && printf 'install ok installed'
exit 0
FAKE
for tool in apt-get cmake npm; do
  printf '#!/bin/sh\necho "%s $*" >>"%s"\n' "$tool" "$log" >"$work/bin/$tool"
done
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work"/bin/*
export PATH="$work/bin:$PATH"
mkdir -p "$tree/build"
printf '#!/bin/sh\necho "game $*" >>"%s"\n' "$log" >"$tree/build/morvantile"
chmod +x "$tree/build/morvantile"

play=(build-essential cmake pkg-config libsdl2-dev libx11-dev libpng-dev)
develop=$(sed -n '/^packages=(/,/)/p' "$repo/scripts/setup-debian.sh" | tr -d '()' | sed 's/packages=//')
# Runs a script with the given packages installed; its calls go to $log.
run() {
  local script=$1; shift
  printf '%s\n' "$@" >"$work/installed"
  : >"$log"
  "$tree/scripts/$script" --fast >"$work/out" 2>&1 || fail "$script failed: $(cat "$work/out")"
}
calls() { grep "^$1" "$log"; }

run run.sh "${play[@]}"
[ -z "$(calls apt-get)" ] || fail "run.sh called apt with everything installed: $(calls apt-get)"
calls cmake | grep -q -- '-DMORVANTILE_TESTS=OFF' || fail "run.sh did not configure build/ without tests: $(calls cmake)"
[ "$(calls game)" = "game --fast" ] || fail "run.sh did not start the game with its arguments: $(cat "$log")"

touch "$tree/build/CMakeCache.txt"
run run.sh "${play[@]}"
[ "$(calls cmake)" = "cmake --build build -j $(nproc)" ] || fail "a second start did more than build: $(calls cmake)"

run run.sh cmake libpng-dev libsdl2-dev
[ "$(calls 'apt-get.*install')" = "apt-get -o DPkg::Lock::Timeout=300 install -y -qq build-essential pkg-config libx11-dev" ] \
  || fail "run.sh installed other than what was missing: $(calls apt-get)"
calls apt-get | grep -qv -- '-o DPkg::Lock::Timeout=300' && fail "an apt call does not wait for the lock"

# shellcheck disable=SC2086
run setup-debian.sh $develop npm
[ -z "$(calls apt-get)" ] || fail "setup-debian.sh called apt with everything installed: $(calls apt-get)"
grep -qw lintian <<<"$develop" || fail "setup-debian.sh does not install lintian"
# shellcheck disable=SC2086
run setup-debian.sh $(tr ' ' '\n' <<<"$develop" | grep -vx 'lintian\|xvfb')
[ "$(calls 'apt-get.*install')" = "apt-get -o DPkg::Lock::Timeout=300 install -y -qq xvfb lintian" ] \
  || fail "setup-debian.sh installed other than what was missing: $(calls apt-get)"
[ -z "$(calls npm)" ] || fail "setup-debian.sh ran npm with its modules in place"

[ "$failures" -eq 0 ] && echo "all passed"
exit $((failures > 0))
