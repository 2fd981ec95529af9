#!/usr/bin/env bash
# Newcomer's first command: installs the packages, builds everything and starts the converter once.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
build=${ZV_BUILD_DIR:-$top/build}
"$here/install-packages.sh"
"$here/build.sh"

program="$build/converter/zv_aircraft_converter"
if [ -n "${DISPLAY:-}" ]; then
  echo "Starting the converter: it runs until you close its window (or press Escape in it)."
  "$program"
else
  # No display: a virtual one, and the converter is closed as a user would, by pressing Escape.
  # Keys go on until it has ended: each one also wakes its message loop to see the quit.
  echo "No display: starting the converter under xvfb-run; it is closed with Escape after 3 seconds."
  xvfb-run -a bash -c '
    "$1" & pid=$!
    sleep 3
    for _ in $(seq 1 50); do
      kill -0 "$pid" 2>/dev/null || break
      for window in $(xdotool search --pid "$pid" 2>/dev/null); do
        xdotool key --window "$window" Escape 2>/dev/null || true
      done
      sleep 0.2
    done
    if kill -0 "$pid" 2>/dev/null; then kill "$pid"; fi
    wait "$pid"' run "$program"
fi
echo "The converter ended; its log is zv_aircraft_converter.log in the folder" \
  "'Zephane XR 5 Aircraft Converter' of your Documents folder."
