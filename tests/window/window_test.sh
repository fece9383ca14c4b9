#!/usr/bin/env bash
# The window backend on a real X display:
# - the game's window opens at the chosen scale showing its main menu through
#   the palette, pixel for pixel what a headless run draws, keeps the 4:3
#   picture letter-boxed when resized, and EXIT (its hot key "e") ends the
#   program with status 0;
# - SIGTERM or SIGHUP in the World Builder with unsaved changes leaves a
#   rescue file, and so does a lost X connection, which ends with status 5;
# - a level played with PLAY GAME ends on the same screen as headless;
# - the level list follows today's level as its thread makes it;
# - key_echo shows the key codes and scan codes that key presses become, and
#   Ctrl and Alt held while it starts.
# Usage: window_test.sh GAME KEY_ECHO. Skips (77) when no X display is set.
set -u
game=$1
key_echo=$2
if [ -z "${DISPLAY:-}" ]; then
  echo "SKIP: no X display"
  exit 77
fi
for tool in xdotool xwd convert; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup-debian.sh installs it)"; exit 1; }
done

# Waits up to 10 s for the window titled Morvantile of process $1.
find_window() { timeout 10 xdotool search --sync --pid "$1" --name '^Morvantile$' 2>/dev/null | head -1; }
# Waits up to 10 s for a line of the text log $1 that ends in $2.
logged() {
  for _ in $(seq 100); do grep -q "$2\$" "$1" 2>/dev/null && return 0; sleep 0.1; done
  return 1
}
# In the World Builder of window $1, whose text log is $2: a block on the
# cursor's cell, then a step right, whose read-out in the log shows that the
# block before it is placed.
place_block() {
  press "$1" c
  press "$1" b
  press "$1" Right
  logged "$2" "	21,14" || fail "$3: the World Builder did not take the keys"
}
# Presses and releases a key in window $1, with time between like a typist.
press() { xdotool keydown --window "$1" "$2" sleep 0.05 keyup --window "$1" "$2" sleep 0.05 2>/dev/null; }

# Run inside "xdotool keydown Control_L keydown Alt_L exec": starts key_echo
# with Ctrl and Alt held, lets them go once it has read them, types keys.
if [ "$1" = "--type-keys" ]; then
  key_echo=$2
  out=$3
  "$key_echo" >"$out" &
  pid=$!
  window=$(find_window "$pid")
  for _ in $(seq 50); do [ -s "$out" ] && break; sleep 0.1; done
  xdotool keyup Control_L keyup Alt_L
  sleep 0.1
  for key in shift+slash a space Return BackSpace Tab shift+Tab F1 F10 Up Down Left Right \
             Home End Prior Next Delete KP_Up KP_Delete KP_8 KP_Decimal alt+Return KP_Enter \
             ctrl+z ctrl+y ctrl+shift+z ctrl+a ctrl+m; do
    press "$window" "$key"
  done
  press "$window" Escape
  timeout 5 tail --pid "$pid" -f /dev/null
  kill "$pid" 2>/dev/null
  exit 0
fi

work=$(mktemp -d)
# The window's remembered size lives here, never in the user's own settings.
export XDG_CONFIG_HOME="$work/config"
pid=""
xvfb=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Size and colour of the first pixel of window $1, e.g. "1280x960 0000AA".
look() {
  xwd -silent -id "$1" 2>/dev/null | convert xwd:- -depth 8 -format '%wx%h %[hex:p{0,0}]' info:- 2>/dev/null
}
# Waits up to 5 s for window $1 to look like $2.
expect_look() {
  local seen=""
  for _ in $(seq 50); do
    seen=$(look "$1")
    [ "$seen" = "$2" ] && return 0
    sleep 0.1
  done
  fail "$3: expected '$2' (size, first colour), saw '$seen'"
}
# Waits up to 5 s (a loaded machine may take a while to draw) for window $1
# to show the picture $2 pixel for pixel.
expect_picture() {
  local differing=""
  for _ in $(seq 50); do
    xwd -silent -id "$1" | convert xwd:- "$work/window.png"
    differing=$(compare -metric AE "$work/window.png" "$2" null: 2>&1)
    [ "$differing" = 0 ] && return 0
    sleep 0.1
  done
  fail "$3: the window differs from $(basename "$2") in $differing pixels"
}

# The menu as a headless run draws it: its script is empty, so it ends at
# the menu's first wait for a key and writes the screen.
"$game" --data-dir "$work" --script /dev/null --shot "$work/menu.png"
[ $? -eq 3 ] || fail "the headless reference run did not stop at the menu"
echo Tab >"$work/tab.keys"
"$game" --data-dir "$work" --script "$work/tab.keys" --shot "$work/menu-tab.png"

# Starts the game with the given scale, checks its window and ends it with
# EXIT.
check_game() {
  local scale=$1 width=$2 height=$3
  "$game" --data-dir "$work" --scale "$scale" >"$work/game.out" 2>"$work/game.err" &
  pid=$!
  local window
  window=$(find_window "$pid")
  if [ -z "$window" ]; then
    fail "scale $scale: no window titled Morvantile"
    return
  fi
  expect_look "$window" "${width}x${height} 0000AA" "scale $scale"
  # Each game pixel is a scale x scale square of the window.
  xwd -silent -id "$window" | convert xwd:- -sample 640x480 "$work/window.png"
  local differing
  differing=$(compare -metric AE "$work/window.png" "$work/menu.png" null: 2>&1)
  [ "$differing" = 0 ] || fail "scale $scale: the window differs from the headless picture in $differing pixels"

  if [ "$scale" = 1 ]; then
    # Only the focus frames change: the window must show that change too.
    xdotool key --window "$window" Tab
    expect_picture "$window" "$work/menu-tab.png" "after Tab"

    # F12: a screenshot of the game's screen in the data folder, a console
    # line naming it, and the game unaware of the key (the picture stays).
    xdotool key --window "$window" F12
    local shot=""
    for _ in $(seq 50); do
      shot=$(ls "$work"/screenshots/*.png 2>/dev/null | head -1)
      [ -n "$shot" ] && break
      sleep 0.1
    done
    if [ -z "$shot" ]; then
      fail "F12 wrote no screenshot"
    else
      sleep 0.2
      differing=$(compare -metric AE "$shot" "$work/menu-tab.png" null: 2>&1)
      [ "$differing" = 0 ] || fail "the F12 screenshot differs from the headless picture in $differing pixels"
      grep -qF "Screenshot saved as $shot" "$work/game.out" || fail "F12: no console line naming $shot"
    fi
    # An F12 that cannot write (a file where the folder should be) says so
    # on the console, and the game goes on: Tab still moves the focus back.
    mv "$work/screenshots" "$work/screenshots.kept"
    echo "not a folder" >"$work/screenshots"
    xdotool key --window "$window" F12
    for _ in $(seq 50); do
      grep -q "Screenshot not saved" "$work/game.out" && break
      sleep 0.1
    done
    grep -q "Screenshot not saved: cannot make" "$work/game.out" || fail "F12 that cannot write: no console line"
    xdotool key --window "$window" shift+Tab
    expect_picture "$window" "$work/menu.png" "after an F12 that failed, Shift+Tab"
    rm -f "$work/screenshots"
    mv "$work/screenshots.kept" "$work/screenshots"
  fi

  if [ "$scale" = 2 ]; then
    # 1000 x 500: the largest whole scale that fits is 1, so the picture is
    # 640 x 480 in the middle with black bars around it.
    xdotool windowsize "$window" 1000 500
    expect_look "$window" "1000x500 000000" "resized"
    xwd -silent -id "$window" | convert xwd:- -crop 640x480+180+10 +repage "$work/window.png"
    differing=$(compare -metric AE "$work/window.png" "$work/menu.png" null: 2>&1)
    [ "$differing" = 0 ] || fail "resized: the centred picture differs from the headless one in $differing pixels"
  fi

  end_game "$window" "scale $scale"
}

# Chooses EXIT in window $1 and expects the game to end with status 0.
end_game() {
  # The window disappears after the release, so the release may find no window.
  xdotool key --window "$1" e 2>/dev/null
  local status=""
  for _ in $(seq 50); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      status=$?
      break
    fi
    sleep 0.1
  done
  if [ -z "$status" ]; then
    fail "$2: still running 5 s after EXIT"
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  elif [ "$status" -ne 0 ]; then
    fail "$2: exit status $status after EXIT; stderr: $(cat "$work/game.err" 2>/dev/null)"
  fi
  pid=""
}

check_game 2 1280 960
check_game 1 640 480

# The window remembers. The resize at scale 2 above was kept; the run at
# --scale 1 changed nothing, so the next plain start opens at 1000 x 500.
settings="$XDG_CONFIG_HOME/morvantile/window.conf"
grep -qx "size 1000 500" "$settings" 2>/dev/null || fail "the resized window was not kept: '$(cat "$settings" 2>&1)'"
# Starts the game with the given arguments and expects its window to open
# looking like $1 (size and first colour); sets $window.
open_game() {
  local look=$1; shift
  "$game" --data-dir "$work" "$@" >"$work/game.out" 2>"$work/game.err" &
  pid=$!
  window=$(find_window "$pid")
  [ -n "$window" ] || { fail "$*: no window"; return 1; }
  expect_look "$window" "$look" "start with '$*' after: $(tr '\n' ' ' <"$settings")"
}
if open_game "1000x500 000000"; then
  # Into full screen and out again: the window gets its own size back and
  # the picture is centred in it as before, so nothing new is kept.
  xdotool key --window "$window" alt+Return
  sleep 0.5
  xdotool key --window "$window" alt+Return
  expect_look "$window" "1000x500 000000" "back from full screen"
  sleep 0.3
  xwd -silent -id "$window" | convert xwd:- -crop 640x480+180+10 +repage "$work/window.png"
  differing=$(compare -metric AE "$work/window.png" "$work/menu.png" null: 2>&1)
  [ "$differing" = 0 ] || fail "back from full screen: the picture differs from the headless one in $differing pixels"
  end_game "$window" "back from full screen"
fi
grep -qx "size 1000 500" "$settings" || fail "full screen and back changed the size: '$(cat "$settings")'"
grep -qx "full-screen no" "$settings" || fail "full screen and back was kept as full screen: '$(cat "$settings")'"
if open_game "1000x500 000000"; then
  # Full screen is kept too, and the window size under it stays as it was.
  # (Xvfb has no window manager to make the window cover the screen, so
  # only the file can show it.)
  xdotool key --window "$window" alt+Return
  sleep 0.3
  end_game "$window" "full screen"
fi
grep -qx "full-screen yes" "$settings" || fail "full screen was not kept: '$(cat "$settings")'"
grep -qx "size 1000 500" "$settings" || fail "the size under full screen was lost: '$(cat "$settings")'"
if open_game "1000x500 000000"; then
  xdotool key --window "$window" alt+Return
  # The game leaves full screen and gives the window its size back before
  # the resize below.
  expect_look "$window" "1000x500 000000" "out of full screen"
  sleep 0.3
  # 640 x 480 is scale 1: kept as a scale.
  xdotool windowsize "$window" 640 480
  expect_look "$window" "640x480 0000AA" "resized to 640 x 480"
  end_game "$window" "resized to scale 1"
fi
grep -qx "scale 1" "$settings" || fail "640 x 480 was not kept as scale 1: '$(cat "$settings")'"
grep -qx "full-screen no" "$settings" || fail "leaving full screen was not kept: '$(cat "$settings")'"
# --scale is for one run: full screen chosen in such a run is kept, its
# scale is not.
if open_game "1280x960 0000AA" --scale 2; then
  xdotool key --window "$window" alt+Return
  sleep 0.3
  end_game "$window" "full screen at --scale 2"
fi
grep -qx "scale 1" "$settings" || fail "--scale 2 was kept: '$(cat "$settings")'"
grep -qx "full-screen yes" "$settings" || fail "full screen at --scale 2 was not kept: '$(cat "$settings")'"
# A damaged file: the default size and a line saying why, no crash.
printf 'scale 3\nscale lots\n' >"$settings"
if open_game "1280x960 0000AA"; then
  grep -q "ignoring the window settings: .*line 2" "$work/game.err" || fail "damaged settings: '$(cat "$work/game.err")'"
  end_game "$window" "damaged settings"
fi

# The system asks the game to end (SIGTERM, which SDL turns into a quit
# event), or the terminal that started it is closed (SIGHUP, passed on as
# SIGTERM), while the World Builder holds an unsaved block: the level is
# kept as a new world file, and the console says where.
# A hang-up ignored from the start (nohup) stays ignored by the game too,
# so that case is left out when this script runs with SIGHUP ignored.
signals=TERM
(( 0x$(awk '/^SigIgn:/ {print $2}' /proc/$$/status) & 1 )) || signals="TERM HUP"
for signal in $signals; do
  rescue="$work/rescue-$signal"
  mkdir -p "$rescue"
  "$game" --data-dir "$rescue" /EDITOR --text-log "$rescue.log" >"$work/game.out" 2>"$work/game.err" &
  pid=$!
  window=$(find_window "$pid")
  if [ -n "$window" ]; then
    place_block "$window" "$rescue.log" "SIG$signal"
    kill -"$signal" "$pid"
    timeout 5 tail --pid "$pid" -f /dev/null
    wait "$pid" 2>/dev/null
    pid=""
    [ -f "$rescue/RESCUE1.MVT" ] || fail "SIG$signal in the World Builder left no RESCUE1.MVT"
    grep -q "load RESCUE1" "$work/game.out" || fail "SIG$signal: no console line naming RESCUE1: '$(cat "$work/game.out")'"
  else
    fail "/EDITOR: no window"
  fi
done

# The X server goes away under the World Builder with an unsaved block (a
# private Xvfb of this test, stopped): the level is kept as after a closed
# window, and the game ends with status 5.
if command -v Xvfb >/dev/null; then
  # Xvfb picks a free display itself and writes its number once it listens,
  # so two test runs on one machine never share a server.
  Xvfb -displayfd 4 -screen 0 1024x768x24 -nolisten tcp 4>"$work/display" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  n=$(head -n 1 "$work/display")
  rescue="$work/rescue-lost"
  mkdir -p "$rescue"
  DISPLAY=":$n" "$game" --data-dir "$rescue" /EDITOR --text-log "$rescue.log" >"$work/game.out" 2>"$work/game.err" &
  pid=$!
  window=$(DISPLAY=":$n" find_window "$pid")
  if [ -n "$window" ]; then
    DISPLAY=":$n" place_block "$window" "$rescue.log" "a lost X connection"
    kill "$xvfb"
    wait "$xvfb" 2>/dev/null
    xvfb=""
    timeout 5 tail --pid "$pid" -f /dev/null
    wait "$pid"; status=$?
    pid=""
    [ "$status" -eq 5 ] || fail "a lost X connection ended with status $status, not 5: '$(cat "$work/game.err")'"
    [ -f "$rescue/RESCUE1.MVT" ] || fail "a lost X connection left no RESCUE1.MVT"
    grep -q "connection to the window system was lost with unsaved changes.*load RESCUE1" "$work/game.out" ||
      fail "a lost X connection: no console line naming RESCUE1: '$(cat "$work/game.out")'"
  else
    kill "$xvfb" 2>/dev/null
    fail "/EDITOR on a private Xvfb: no window"
  fi
else
  echo "skipped the lost connection: no Xvfb"
fi

# A run in the window: a level whose ball rolls three cells to an exit,
# loaded and played with PLAY GAME; its closing screen is pixel for pixel
# the one a headless run of the same keys ends on.
played="$work/played"
mkdir -p "$played"
{
  printf 'title: Three Steps\ngrid:\n'
  printf '%-40s\n' "" "*" "WWWE"
  for _ in $(seq 25); do printf '%40s\n' ""; done
} >"$played/three.txt"
"$(dirname "$game")/morvantile-level" encode "$played/three.txt" "$played/LEVEL1.MVT" --seed 1
printf 'L Enter P wait 5' >"$played/play.keys"
"$game" --data-dir "$played" --seed 1 --script "$played/play.keys" --shot "$played/done.png"
"$game" --data-dir "$played" --seed 1 --scale 1 --text-log "$played/log.txt" >"$work/game.out" 2>"$work/game.err" &
pid=$!
window=$(find_window "$pid")
if [ -n "$window" ]; then
  press "$window" l
  press "$window" Return
  sleep 0.3
  press "$window" p
  for _ in $(seq 50); do grep -q "You have done it!" "$played/log.txt" 2>/dev/null && break; sleep 0.1; done
  grep -q "You have done it!" "$played/log.txt" || fail "the run in the window did not reach its exit"
  sleep 0.3
  xwd -silent -id "$window" | convert xwd:- "$work/window.png"
  differing=$(compare -metric AE "$work/window.png" "$played/done.png" null: 2>&1)
  [ "$differing" = 0 ] || fail "the run's closing screen differs from the headless one in $differing pixels"
  kill "$pid"
  wait "$pid" 2>/dev/null
  pid=""
else
  fail "PLAY GAME: no window"
fi

# Today's level, made on its thread while the level list shows its row: the
# list sleeps until something happens, and the thread's news is what does,
# so the row turns from its progress into the level with no key pressed.
# That day's level takes the game a few seconds to make (2.7 s here), time
# enough to open the list.
today="$work/today"
mkdir -p "$today"
"$game" --data-dir "$today" --today 2027-07-04 --scale 1 --text-log "$today/log.txt" >"$work/game.out" \
  2>"$work/game.err" &
pid=$!
window=$(find_window "$pid")
if [ -n "$window" ]; then
  press "$window" F2
  made=""
  for _ in $(seq 1200); do
    grep -q "D-270704 Level of 2027-07-04" "$today/log.txt" 2>/dev/null && made=1 && break
    sleep 0.1
  done
  grep -q "D-270704 Being made: " "$today/log.txt" || fail "today's level: the list never showed it being made"
  [ -n "$made" ] || fail "today's level: the list did not show the level made within 120 s"
  [ -f "$today/D-270704.MVT" ] || fail "today's level: D-270704.MVT was not written"
  press "$window" Escape
  end_game "$window" "today's level"
else
  fail "today's level: no window"
fi

# Ctrl+Alt at start-up, keys as text input and as extended codes (the keypad
# with Num Lock off), nothing for Alt+Enter, Ctrl with a letter as its control
# code (Ctrl+Shift+Z as Ctrl+Y), each key delivered once, and the release code
# of Esc.
xdotool keydown Control_L keydown Alt_L exec --sync bash "$0" --type-keys "$key_echo" "$work/keys.out"
xdotool keyup Control_L keyup Alt_L
expected="ctrl 1 alt 1
63 53
97 30
32 57
13 28
8 14
9 15
0 15 15
0 59 59
0 68 68
0 72 72
0 80 80
0 75 75
0 77 77
0 71 71
0 79 79
0 73 73
0 81 81
0 83 83
0 72 72
0 83 83
56 72
46 83
13 28
26 44
25 21
25 44
1 30
13 50
27 1
released"
if [ "$(cat "$work/keys.out")" != "$expected" ]; then
  fail "keys: expected and seen:"
  diff <(echo "$expected") "$work/keys.out"
fi

[ "$failures" -eq 0 ] && echo "PASS"
exit $((failures > 0))
