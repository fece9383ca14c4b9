#!/usr/bin/env bash
# The random-key driver: from a seed, feeds random keys (every key name,
# letters, digits, punctuation, now and then a short wait) into the game on
# the headless backend, in player mode and in editor mode, each with a fresh
# data folder holding the bundled levels. It fails on a crash, a sanitizer
# report, a hang (the backend ends a run that stops polling for ten virtual
# minutes with status 4), a programming error, or any file written outside
# the data folder other than the --text-log and --shot files it asked for.
#
# Arguments: the game executable (the level tool is built beside it),
# tests/. Environment: RANDOM_KEYS (keys per mode, default 3000),
# RANDOM_SEED (default 1). Random keys soon choose EXIT, so the keys are fed
# to one program after another, sharing the mode's data folder, until
# RANDOM_KEYS of them have really been pressed: every 50 keys the script
# takes a marker shot, and the last marker a program reached says how far
# it got. For example, a million keys:
#   RANDOM_KEYS=1000000 RANDOM_SEED=7 bash tests/shell/random_keys.sh build/morvantile tests
set -uo pipefail
game=$(realpath "$1")
tool="$(dirname "$game")/morvantile-level"
levels="$2/../levels"
keys=${RANDOM_KEYS:-3000}
seed=${RANDOM_SEED:-1}
chunk=500
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

names=(Enter Esc Tab ShiftTab Backspace Space Up Down Left Right Home End PgUp PgDn Del
       F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 F12)
# Single characters: letters, digits and the punctuation a script can type
# ('#' starts a comment, so it comes as the text "#"; a script cannot type '"').
chars='abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!$%&()*+,-./:;<=>?@[]^_`{|}~'"'"'\'

# Writes n random tokens to a file, with a marker shot "$marks/K.png" after
# every 50th; RANDOM was seeded once per mode, so the same seed always gives
# the same keys.
mark_every=50
make_script() {
  local n=$1 out=$2 i r
  : >"$out"
  for ((i = 0; i < n; i++)); do
    ((i > 0 && i % mark_every == 0)) && printf 'shot %s/%d.png\n' "$marks" $((i / mark_every))
    r=$((RANDOM % 100))
    if ((r < 30)); then
      printf '%s\n' "${names[RANDOM % ${#names[@]}]}"
    elif ((r < 97)); then
      printf '%s\n' "${chars:RANDOM % ${#chars}:1}"
    elif ((r < 98)); then
      printf '"#"\n'
    else
      printf 'wait %d\n' $((RANDOM % 30))
    fi
  done >>"$out"
}

for mode in player editor; do
  RANDOM=$seed
  pressed=0
  sandbox="$work/$mode"
  mkdir -p "$sandbox/data" "$sandbox/home" "$sandbox/cwd" "$sandbox/tmp"
  for level in "$levels"/LEVEL*.txt; do
    name=$(basename "$level" .txt)
    "$tool" encode "$level" "$sandbox/data/$name.MVT" --seed 1 >/dev/null || fail "cannot encode $level"
  done
  args=()
  [ "$mode" = editor ] && args=(/EDITOR)
  left=$keys
  run=0
  # Every program presses at least one key before it can choose EXIT, and
  # nearly always dozens; the bound only keeps a broken game from looping.
  while ((left > 0 && run < keys)); do
    n=$((left < chunk ? left : chunk))
    run=$((run + 1))
    script="$work/$mode-keys-$run.txt"
    marks="$work/marks"
    rm -rf "$marks" && mkdir -p "$marks"
    make_script "$n" "$script"
    before=$(cd "$sandbox" && find . -path ./data -prune -o -print | sort)
    (cd "$sandbox/cwd" && HOME="$sandbox/home" XDG_DATA_HOME="$sandbox/home" XDG_CONFIG_HOME="$sandbox/home" \
      TMPDIR="$sandbox/tmp" "$game" --data-dir "$sandbox/data" --seed "$seed" --script "$script" \
      --text-log "$sandbox/log.txt" --shot "$sandbox/shot.png" "${args[@]}" >"$work/out" 2>"$work/err")
    status=$?
    rm -f "$sandbox/log.txt" "$sandbox/shot.png"
    # Status 3: the script ran out, every key was pressed; otherwise the
    # program chose EXIT after its last marker.
    if ((status == 3)); then
      used=$n
    else
      used=$(($(ls "$marks" | sed 's/\.png$//' | sort -n | tail -n 1) + 0))
      used=$((used * mark_every))
    fi
    left=$((left - used))
    pressed=$((pressed + used))
    after=$(cd "$sandbox" && find . -path ./data -prune -o -print | sort)
    what="$mode mode, seed $seed, program $run ($n keys; repeat it with RANDOM_KEYS=$keys RANDOM_SEED=$seed)"
    case $status in
      0 | 3) ;;
      4) fail "$what: hang: $(head -c 300 "$work/err")" ;;
      *) fail "$what: exit status $status: $(head -c 2000 "$work/err")" ;;
    esac
    if grep -q -e 'Sanitizer' -e 'runtime error' "$work/err"; then
      fail "$what: sanitizer report: $(head -c 2000 "$work/err")"
    fi
    [ "$before" = "$after" ] || fail "$what: files written outside the data folder: $(diff <(echo "$before") <(echo "$after") | grep '^>')"
    if [ "$status" -ne 0 ] && [ "$status" -ne 3 ] || [ "$before" != "$after" ]; then
      cp "$script" "$work/../morvantile-random-keys-$mode-$seed-$run.txt" 2>/dev/null &&
        echo "the keys are kept in $(dirname "$work")/morvantile-random-keys-$mode-$seed-$run.txt"
    fi
    ((failures > 0)) && break
  done
  echo "$mode mode: at least $pressed random keys pressed in $run programs"
  ((failures == 0 && left > 0)) && fail "$mode mode: only $pressed of $keys keys pressed in $run programs"
done
exit $((failures > 0))
