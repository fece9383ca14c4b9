#!/usr/bin/env bash
# Outputs named on the command line (--shot, the level tool's render and
# encode) follow the user's path: "-" is standard output, a pipe is written
# as a stream, a link stays a link and its target is written, and a write
# that did not happen never ends with status 0. In a private namespace whose
# /dev is a fresh tmpfs with a /dev/stdout link, writing to /dev/stdout
# puts the picture on standard output and leaves the link in place.
# Arguments: the game executable (the level tool is built beside it), tests/.
set -uo pipefail
game=$1
tool="$(dirname "$1")/morvantile-level"
level="$2/../levels/LEVEL1.txt"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
mkdir -p "$work/data-dir"
echo E >"$work/exit.keys"  # the menu's EXIT: status 0
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# True when the file starts with the PNG signature and says 640 x 480.
is_png() { [ "$(od -An -tx1 -N 24 "$1" | tr -d ' \n')" = "89504e470d0a1a0a0000000d4948445200000280000001e0" ]; }

# One way to write each kind of output: render, encode and --shot.
write() {
  case $1 in
    render) "$tool" render "$level" "$2" --seed 1 ;;
    encode) "$tool" encode "$level" "$2" --seed 1 ;;
    shot) "$game" --script "$work/exit.keys" --data-dir "$work/data-dir" --seed 1 --shot "$2" ;;
  esac
}
# The bytes each writes, into a plain file first.
for kind in render encode shot; do
  write $kind "$work/$kind.plain" || fail "$kind to a new file: status $?"
done
is_png "$work/render.plain" || fail "render wrote no 640 x 480 PNG"
is_png "$work/shot.plain" || fail "--shot wrote no 640 x 480 PNG"

for kind in render encode shot; do
  # "-": standard output.
  write $kind - >"$work/$kind.stdout" || fail "$kind to -: status $?"
  cmp -s "$work/$kind.plain" "$work/$kind.stdout" || fail "$kind to - differs"
  # A pipe receives the bytes; no file takes its place.
  mkfifo "$work/$kind.fifo"
  cat "$work/$kind.fifo" >"$work/$kind.piped" &
  reader=$!
  # A writer never waits for a reader, so try until cat has the pipe open.
  for _ in $(seq 100); do
    write $kind "$work/$kind.fifo" 2>/dev/null; status=$?
    [ "$status" -eq 0 ] && break
    sleep 0.05
  done
  [ "$status" -eq 0 ] || fail "$kind to a pipe: status $status"
  wait "$reader"
  [ -p "$work/$kind.fifo" ] || fail "$kind replaced the pipe"
  cmp -s "$work/$kind.plain" "$work/$kind.piped" || fail "$kind through a pipe differs"
  # A link to a file: the target gets the bytes, the link stays.
  echo old >"$work/$kind.target"
  ln -s "$kind.target" "$work/$kind.link"
  write $kind "$work/$kind.link" || fail "$kind through a link: status $?"
  [ -L "$work/$kind.link" ] || fail "$kind replaced the link by a file"
  cmp -s "$work/$kind.plain" "$work/$kind.target" || fail "$kind through a link did not write its target"
  # Writes that cannot happen: a full device, a closed standard output, a
  # pipe without a reader, a folder. None of them ends with status 0.
  mkfifo "$work/$kind.lonely"
  full=""
  [ -c /dev/full ] && full=/dev/full  # a machine without it has no full device to try
  for out in $full - "$work/$kind.lonely" "$work"; do
    if [ "$out" = - ]; then write $kind - >&- 2>/dev/null; else write $kind "$out" 2>/dev/null; fi
    [ $? -ne 0 ] || fail "$kind to $out (which takes nothing) ended with status 0"
  done
  [ -p "$work/$kind.lonely" ] || fail "$kind replaced a pipe without a reader"
  # A pipe whose reader has gone (as after "| head -c0"): the write is told
  # with a message and a status of the program's own, not by a signal.
  mkfifo "$work/$kind.gone"
  exec 4<>"$work/$kind.gone" 5>"$work/$kind.gone" 4<&-
  write $kind - >&5 2>"$work/$kind.err"; status=$?
  exec 5>&-
  [ "$status" -ge 1 ] && [ "$status" -le 2 ] && [ -s "$work/$kind.err" ] ||
    fail "$kind into a pipe whose reader has gone: status $status, message '$(cat "$work/$kind.err")'"
done

# The solver's --replay OUT is such an output too: through a link the
# target gets the replay and the link stays, a pipe takes it, and "-" puts
# it alone on standard output, the report going to standard error.
solve() { "$tool" solve "$level" --replay "$1"; }
solve "$work/replay.plain" >/dev/null || fail "solve --replay to a new file: status $?"
echo old >"$work/replay.target"
ln -s replay.target "$work/replay.link"
solve "$work/replay.link" >/dev/null || fail "solve --replay through a link: status $?"
[ -L "$work/replay.link" ] || fail "solve --replay replaced the link by a file"
cmp -s "$work/replay.plain" "$work/replay.target" || fail "solve --replay through a link did not write its target"
solve - >"$work/replay.out" 2>"$work/replay.report" || fail "solve --replay -: status $?"
cmp -s "$work/replay.out" "$work/replay.plain" || fail "solve --replay - put more than the replay on standard output"
grep -q '^proven: yes$' "$work/replay.report" || fail "solve --replay - did not put the report on standard error"
mkfifo "$work/replay.fifo"
cat "$work/replay.fifo" >"$work/replay.piped" &
reader=$!
for _ in $(seq 100); do
  solve "$work/replay.fifo" >/dev/null 2>&1; status=$?
  [ "$status" -eq 0 ] && break
  sleep 0.05
done
[ "$status" -eq 0 ] || { fail "solve --replay to a pipe: status $status"; kill "$reader"; }
wait "$reader"
cmp -s "$work/replay.plain" "$work/replay.piped" || fail "solve --replay through a pipe differs"

# /dev/stdout as a link on a /dev of our own, where the program may replace
# whatever it likes.
if unshare -rm true 2>/dev/null; then
  export game tool level work
  unshare -rm bash -c '
    set -u
    mount -t tmpfs tmpfs /dev || exit 77
    ln -s /proc/self/fd/1 /dev/stdout
    "$tool" render "$level" /dev/stdout --seed 1 >"$work/ns.render" || echo "FAIL: render to /dev/stdout: status $?"
    "$game" --script "$work/exit.keys" --data-dir "$work/data-dir" --seed 1 --shot /dev/stdout >"$work/ns.shot" ||
      echo "FAIL: --shot /dev/stdout: status $?"
    [ -L /dev/stdout ] || echo "FAIL: /dev/stdout is no longer a link"
  ' >"$work/ns.out" 2>&1
  status=$?
  if [ "$status" -eq 77 ]; then
    echo "skipped the /dev/stdout checks: no tmpfs can be mounted in a private namespace here"
  else
    grep FAIL "$work/ns.out" && failures=$((failures + 1))
    cmp -s "$work/render.plain" "$work/ns.render" || fail "render to /dev/stdout put something else on stdout"
    cmp -s "$work/shot.plain" "$work/ns.shot" || fail "--shot /dev/stdout put something else on stdout"
  fi
else
  echo "skipped the /dev/stdout checks: private namespaces (unshare -rm) are not available here"
fi

[ "$failures" -eq 0 ] && echo "outputs: all checks passed"
exit $((failures > 0))
