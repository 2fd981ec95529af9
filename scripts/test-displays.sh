#!/usr/bin/env bash
# Runs a command with a set of private virtual X displays for the tests that need one to
# themselves: ctest hands each such test a display of its own through its resource allocation, so
# window and GL tests run side by side instead of queueing on one server. Usage:
#   test-displays.sh <count> <resource-file> <command...>
set -euo pipefail
count=$1
resource_file=$2
shift 2
folder=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$folder"
}
trap cleanup EXIT
ids=()
for i in $(seq 1 "$count"); do
  # The server writes its display number once it accepts connections. -noreset: without it the
  # server resets when its last client leaves, and refuses the next test's connection meanwhile.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$folder/display$i" 2>"$folder/log$i" &
  pids+=($!)
done
for i in $(seq 1 "$count"); do
  for _ in $(seq 1 600); do
    [ -s "$folder/display$i" ] && break
    sleep 0.05
  done
  [ -s "$folder/display$i" ] || { echo "Xvfb $i did not start:"; cat "$folder/log$i"; exit 1; }
  ids+=("$(tr -d '\n' < "$folder/display$i")")
done
{
  echo '{"version": {"major": 1, "minor": 0}, "local": [{"displays": ['
  for i in "${!ids[@]}"; do
    [ "$i" -gt 0 ] && echo ','
    echo "{\"id\": \"${ids[$i]}\", \"slots\": 1}"
  done
  echo ']}]}'
} > "$resource_file"
"$@"
