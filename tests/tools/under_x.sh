#!/bin/bash
# SPDX-License-Identifier: MIT
# Runs a command on Qt's X11 platform under Xvfb with the openbox window
# manager, so that tests meet real window frames, focus and expose events.
# Usage: under_x.sh WORK COMMAND [ARGUMENT...]
# Exit status 77 (skipped) where Xvfb, openbox, xdotool or x11-utils is
# missing; otherwise that of the command.
set -u
work=$1
shift
. "$(dirname "$0")/x_session.sh"
if missing=$(x_session_missing); then
  echo "SKIP: $missing is missing (Debian packages xvfb, openbox, xdotool, x11-utils)"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work"
x_session_start "$work" || exit 1
QT_QPA_PLATFORM=xcb "$@"
