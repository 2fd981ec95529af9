#!/usr/bin/env bash
# Newcomer's first command: installs the packages, builds everything and starts the converter once.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
build=${ZV_BUILD_DIR:-$top/build}
"$here/install-packages.sh"
"$here/build.sh"

# The program runs in its own folder, as a desktop shortcut starts it: its data folder lies there.
cd "$build/converter"
program=./zv_aircraft_converter
if [ -n "${DISPLAY:-}" ]; then
  echo "Starting the converter: it runs until you close its window (or press Escape in it)."
  "$program"
else
  # No display: a virtual one, and the converter is closed as a user would, by pressing Escape
  # once in its window.
  echo "No display: starting the converter under xvfb-run; it is closed with Escape after 3 seconds."
  xvfb-run -a bash -c '
    "$1" & pid=$!
    sleep 3
    window=""
    for _ in $(seq 1 50); do
      window=$(xdotool search --pid "$pid" 2>/dev/null | head -n 1) && [ -n "$window" ] && break
      sleep 0.2
    done
    [ -n "$window" ] && xdotool key --window "$window" Escape
    for _ in $(seq 1 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then echo "the converter did not end after Escape"; kill "$pid"; fi
    wait "$pid"' run "$program"
fi
echo "The converter ended; its log is zv_aircraft_converter.log in the folder" \
  "'Zephane XR 5 Aircraft Converter' of your Documents folder."
