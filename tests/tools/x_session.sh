# SPDX-License-Identifier: MIT
# A display of its own for scripts that start the desktop program as a user
# does: Xvfb with the openbox window manager. Source it, then call
# x_session_start WORK; x_session_stop ends both (also set as the EXIT trap).
# Needs Xvfb, openbox, xdotool, xwininfo and xprop (Debian packages xvfb,
# openbox, xdotool, x11-utils); x_session_missing names one that is missing.

x_session_missing() {
  local tool
  for tool in Xvfb openbox xdotool xwininfo xprop; do
    command -v "$tool" >/dev/null || { echo "$tool"; return 0; }
  done
  return 1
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

x_session_pids=()

x_session_stop() {
  local pid
  for pid in "${x_session_pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  x_session_pids=()
}

# Starts Xvfb (1280 by 1024) on a free display and openbox on it, and sets
# DISPLAY; their logs go to WORK.
x_session_start() {
  local work=$1
  trap x_session_stop EXIT
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  x_session_pids+=($!)
  wait_for test -s "$work/display" || { echo "Xvfb did not start"; return 1; }
  export DISPLAY=:$(head -1 "$work/display")
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM QT_SCALE_FACTOR
  # In a sanitizer build: the D-Bus library keeps a buffer on X11.
  export LSAN_OPTIONS="suppressions=$(dirname "${BASH_SOURCE[0]}")/lsan-x11.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
  # The server takes connections before the window manager is started, and
  # a window manager that could not connect is started once more.
  wait_for xprop -root || { echo "Xvfb takes no connections"; return 1; }
  local attempt
  for attempt in 1 2; do
    openbox --sm-disable >>"$work/openbox.log" 2>&1 &
    x_session_pids+=($!)
    wait_for sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' && return 0
  done
  echo "openbox did not start"
  return 1
}

# The visible window of process PID, once the window manager has framed it.
framed_window_of() {
  local pid=$1 window
  wait_for sh -c "xdotool search --onlyvisible --pid $pid | grep -q ." || return 1
  window=$(xdotool search --onlyvisible --pid "$pid" | tail -1)
  wait_for sh -c "xprop -id $window _NET_FRAME_EXTENTS | grep -q =" || return 1
  # The window manager places the window after it has framed it.
  sleep 0.2
  echo "$window"
}

# The client area of WINDOW on the screen: "X Y WIDTH HEIGHT".
client_rect() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
    /^  Width/ {w = $2} /^  Height/ {h = $2} END {print x, y, w, h}'
}

# The frame around WINDOW on the screen: "X Y WIDTH HEIGHT".
frame_rect() {
  local x y w h left right top bottom
  read -r x y w h < <(client_rect "$1")
  IFS=', ' read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //')
  echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}

# Closes WINDOW as the user does (Alt+F4: the close button's request) and
# waits up to 10 s for process PID to end; its exit status is returned.
close_window() {
  local window=$1 pid=$2
  xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4 >/dev/null 2>&1
  wait_for sh -c "! kill -0 $pid" || return 124
  wait "$pid"
}
