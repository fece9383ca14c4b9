#!/usr/bin/env bash
# Installs those of the given Debian packages that are not installed yet, in
# one apt-get call, and nothing when all are there. apt waits up to five
# minutes for another apt or dpkg to let go of its lock instead of failing.
# Uses sudo when not run as root. Usage: scripts/install-missing.sh PACKAGE...
set -euo pipefail
missing=()
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo
wait_lock=(-o DPkg::Lock::Timeout=300)
echo "Installing ${missing[*]}"
$sudo apt-get "${wait_lock[@]}" update -qq
$sudo env DEBIAN_FRONTEND=noninteractive apt-get "${wait_lock[@]}" install -y -qq "${missing[@]}"
