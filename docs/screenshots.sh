#!/bin/bash
# SPDX-License-Identifier: MIT
# The main window in each of the seven languages, framed by a real window
# manager (openbox on Xvfb), after converting examples/bracket.dxf:
# docs/main-window-LANG.png; and the preview of that conversion,
# docs/preview-de.png. Run by `make screenshots`.
# Usage: screenshots.sh BUILD_FOLDER OUTPUT_FOLDER
set -eu
build=$(realpath "$1")
out=$(realpath "$2")
source_dir=$(realpath "$(dirname "$0")/..")
. "$source_dir/tests/tools/x_session.sh"

if missing=$(x_session_missing) || ! command -v import >/dev/null; then
  echo "screenshots: ${missing:-import} is missing (Debian packages xvfb, openbox, xdotool," \
    "x11-utils, imagemagick)" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'x_session_stop; rm -rf "$work"' EXIT
x_session_start "$work"
# No tooltip under a pointer that happens to rest on a control.
xdotool mousemove 0 0

# Converts the example in WINDOW into FOLDER/bracket-arcs.dxf: Ctrl+O, then
# the names typed into the two file dialogs.
convert_example() {
  local window=$1 folder=$2
  xdotool windowactivate --sync "$window" key --clearmodifiers ctrl+o
  sleep 0.8
  xdotool type --delay 5 "$source_dir/examples/bracket.dxf"
  xdotool key Return
  sleep 0.8
  xdotool type --delay 5 "$folder/bracket-arcs.dxf"
  xdotool key Return
  wait_for test -s "$folder/bracket-arcs.dxf"
}

languages=(de en fr nl it es pt)
for code in "${!languages[@]}"; do
  language=${languages[$code]}
  folder=$work/$language
  mkdir -p "$folder/program" "$folder/config"
  cp "$build/tessarin" "$build/shipped/translate.dat" "$folder/program/"
  printf "\\x$(printf %02x "$code")\\0\\0\\0" >"$folder/program/options.dat"
  XDG_CONFIG_HOME=$folder/config XDG_DATA_HOME=$folder/data "$folder/program/tessarin" \
    2>"$folder/log" &
  pid=$!
  window=$(framed_window_of "$pid")
  convert_example "$window" "$folder"
  sleep 1
  xdotool windowactivate --sync "$window"
  sleep 0.3
  read -r x y width height < <(frame_rect "$window")
  import -window root -crop "${width}x${height}+${x}+${y}" +repage "$out/main-window-$language.png"
  echo "$out/main-window-$language.png"
  close_window "$window" "$pid"
done

# The preview beside the window after the same conversion, opened by the
# switch, with the pointer on the contour's polyline: docs/preview-de.png.
folder=$work/preview
mkdir -p "$folder/program" "$folder/config/Software"
cp "$build/tessarin" "$build/shipped/translate.dat" "$folder/program/"
printf '\0\0\0\0' >"$folder/program/options.dat"
printf '[TMainForm]\nPreviewCheck_Checked=True\n' >"$folder/config/Software/tessarin.ini"
XDG_CONFIG_HOME=$folder/config XDG_DATA_HOME=$folder/data "$folder/program/tessarin" \
  2>"$folder/log" &
pid=$!
window=$(framed_window_of "$pid")
convert_example "$window" "$folder"
wait_for sh -c "xdotool search --onlyvisible --pid $pid --name '^Vorschau\$' | grep -q ."
preview=$(xdotool search --onlyvisible --pid "$pid" --name '^Vorschau$' | tail -1)
sleep 1
read -r x y width height < <(client_rect "$preview")
xdotool mousemove $((x + width * 69 / 100)) $((y + height * 138 / 1000))
sleep 0.5
read -r x y width height < <(frame_rect "$preview")
import -window root -crop "${width}x${height}+${x}+${y}" +repage "$out/preview-de.png"
echo "$out/preview-de.png"
close_window "$window" "$pid"
