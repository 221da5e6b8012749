#!/bin/bash
# SPDX-License-Identifier: MIT
# The desktop program under a real window manager (openbox on Xvfb): 30
# starts and closes leave the window where the user put it, and a position
# stored on a larger or removed monitor, or at another scale factor, opens
# on the screen.
# Usage: window_manager_test.sh TESSARIN WORK
# Exit status 77 (skipped) where Xvfb, openbox, xdotool or x11-utils is
# missing.
set -u
program=$1
work=$2
starts=${STARTS:-30}
. "$(dirname "$0")/../tools/x_session.sh"

if missing=$(x_session_missing); then
  echo "SKIP: $missing is missing (Debian packages xvfb, openbox, xdotool, x11-utils)"
  exit 77
fi

fail() {
  echo "FAIL: $*"
  exit 1
}

rm -rf "$work"
mkdir -p "$work/program" "$work/config" "$work/data"
cp "$program" "$work/program/tessarin"
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
ini=$work/config/Software/tessarin.ini
x_session_start "$work" || fail "no display"

# Starts the program with the environment given as arguments and waits until
# its window is framed.
start() {
  env "$@" "$work/program/tessarin" 2>>"$work/program.log" &
  program_pid=$!
  window=$(framed_window_of "$program_pid") || fail "no framed window appeared"
}

close() {
  close_window "$window" "$program_pid" || fail "the program did not end well on Alt+F4: $?"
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
# at scale 2: the window opens mostly on the 1280 by 1024 screen, its title
# bar on it.
on_screen() {
  local rx ry rw rh
  read -r rx ry rw rh < <(frame_rect "$window")
  local left=$((rx > 0 ? rx : 0)) top=$((ry > 0 ? ry : 0))
  local right=$((rx + rw < 1280 ? rx + rw : 1280)) bottom=$((ry + rh < 1024 ? ry + rh : 1024))
  [ "$right" -gt "$left" ] && [ "$bottom" -gt "$top" ] &&
    [ $((2 * (right - left) * (bottom - top))) -gt $((rw * rh)) ] && [ "$ry" -ge 0 ]
}
sed -i 's/^NormPos\(([0-9x]*)\)\?=.*/NormPos\1=3000,2000,3637,2308/' "$ini"
start
on_screen || fail "a position off the screen stayed off it: $(frame_rect "$window")"
close
sed -i 's/^NormPos\(([0-9x]*)\)\?=.*/NormPos\1=900,700,1537,1008/' "$ini"
start QT_SCALE_FACTOR=2
on_screen || fail "at scale factor 2 the window is off the screen: $(frame_rect "$window")"
close
echo "PASS: positions off the screen open on it, also at QT_SCALE_FACTOR=2"
