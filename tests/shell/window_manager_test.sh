#!/bin/bash
# SPDX-License-Identifier: MIT
# The desktop program under a real window manager (openbox on Xvfb): 30
# starts and closes leave the window where the user put it, and a position
# stored on a larger or removed monitor, or at another scale factor, opens
# on the screen.
# Usage: window_manager_test.sh TESSARIN WORK
# Exit status 77 (skipped) where Xvfb, openbox, xdotool or xwininfo is
# missing.
set -u
program=$1
work=$2
starts=${STARTS:-30}

for tool in Xvfb openbox xdotool xwininfo xprop; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is missing (Debian packages xvfb, openbox, xdotool, x11-utils)"
    exit 77
  fi
done

rm -rf "$work"
mkdir -p "$work/program" "$work/config" "$work/data"
cp "$program" "$work/program/tessarin"
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
unset WAYLAND_DISPLAY QT_QPA_PLATFORM QT_SCALE_FACTOR
ini=$work/config/Software/tessarin.ini

pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

# Waits up to 10 s for a command to succeed.
wait_for() {
  local i
  for i in $(seq 100); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
wait_for test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=:$(head -1 "$work/display")
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
wait_for sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
  fail "openbox did not start"

# The client area's top-left corner on the screen and its size: "X Y W H".
client_rect() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
    /^  Width/ {w = $2} /^  Height/ {h = $2} END {print x, y, w, h}'
}

# Starts the program with the environment given as arguments, waits until
# the window manager has framed its window, and prints the window's id.
start() {
  env "$@" "$work/program/tessarin" 2>>"$work/program.log" &
  program_pid=$!
  window=""
  wait_for sh -c "xdotool search --onlyvisible --pid $program_pid | grep -q ." ||
    fail "no window appeared"
  window=$(xdotool search --onlyvisible --pid "$program_pid" | tail -1)
  wait_for sh -c "xprop -id $window _NET_FRAME_EXTENTS | grep -q =" || fail "window not framed"
  # The window manager places the window after it has framed it.
  sleep 0.2
}

# Closes the window as the user does (Alt+F4: the close button's request)
# and waits for the program to end.
close() {
  xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4 >/dev/null 2>&1
  wait_for sh -c "! kill -0 $program_pid" || fail "the program did not end on Alt+F4"
  wait "$program_pid" || fail "the program ended with status $?"
}

stored_position() { sed -n 's/^NormPos=//p' "$ini" | tr -d '"'; }

# 1. The window stays where the user moved it.
start
xdotool windowmove "$window" 150 120
sleep 0.3
read -r x y _ _ < <(client_rect "$window")
close
first=$(stored_position)
[ -n "$first" ] || fail "nothing stored at the close"
for i in $(seq 2 "$starts"); do
  start
  read -r cx cy _ _ < <(client_rect "$window")
  close
  [ "$cx,$cy" = "$x,$y" ] || fail "start $i: window at $cx,$cy, was at $x,$y"
  [ "$(stored_position)" = "$first" ] || fail "start $i: stored $(stored_position), first $first"
done
echo "PASS: $starts starts and closes, the client area at $x,$y each time (stored $first)"

# 2. A position on a monitor that is gone, and one stored at scale 1 shown
# at scale 2: the window opens mostly on the 1280 by 1024 screen.
on_screen() {
  local rx ry rw rh
  read -r rx ry rw rh < <(client_rect "$window")
  local left=$((rx > 0 ? rx : 0)) top=$((ry > 0 ? ry : 0))
  local right=$((rx + rw < 1280 ? rx + rw : 1280)) bottom=$((ry + rh < 1024 ? ry + rh : 1024))
  [ "$right" -gt "$left" ] && [ "$bottom" -gt "$top" ] &&
    [ $((2 * (right - left) * (bottom - top))) -gt $((rw * rh)) ] && [ "$ry" -ge 0 ]
}
sed -i 's/^NormPos\(([0-9x]*)\)\?=.*/NormPos\1=3000,2000,3637,2308/' "$ini"
start
on_screen || fail "a position off the screen stayed off it: $(client_rect "$window")"
close
sed -i 's/^NormPos\(([0-9x]*)\)\?=.*/NormPos\1=900,700,1537,1008/' "$ini"
start QT_SCALE_FACTOR=2
on_screen || fail "at scale factor 2 the window is off the screen: $(client_rect "$window")"
close
echo "PASS: positions off the screen open on it, also at QT_SCALE_FACTOR=2"
