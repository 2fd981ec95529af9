#!/usr/bin/env bash
# Newcomer's first command: installs the packages, builds everything, prepares a sample home and
# converts the bundled sample aircraft for every target in the converter's window, pressing its
# buttons as a user would. With --open it only opens the converter on the sample.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
build=${ZV_BUILD_DIR:-$top/build}
samples=$build/samples
data=$build/converter
model=$samples/trainer
limit=${ZV_SAMPLE_TIME_LIMIT:-600}

fail() {
  echo "setup: $*" >&2
  exit 1
}

# The sample home, click_screen, convert_one and their helpers.
# shellcheck source=scripts/sample_driver.sh
source "$here/sample_driver.sh"
use_sample_home "$samples/home"

# Inside the (virtual) display: the four runs one after the other.
if [ "${1:-}" = "--sample-runs" ]; then
  for i in "${!sample_targets[@]}"; do
    convert_one "${sample_targets[$i]}" "${sample_buttons[$i]}"
  done
  exit 0
fi

convert=1
case "${1:-}" in
  --open) convert=0 ;;
  "") ;;
  *) fail "unknown argument '$1' (known: --open)" ;;
esac

"$here/install-packages.sh"
"$here/build.sh"

# The build writes the sample (samples/trainer/) and its converter settings (samples/config.zvc).
[ -s "$samples/trainer/trainer.qgi" ] && [ -s "$samples/config.zvc" ] ||
  fail "the sample aircraft was not written into $samples"
enter_sample_home "$samples/config.zvc" "$samples/user/"

if [ "$convert" = 0 ]; then
  # The converter opened once on the sample: with a display it runs until its window is closed
  # (or Escape pressed in it); without one it is closed with Escape after 3 seconds.
  cd "$build/converter"
  sample_run=(./zv_aircraft_converter "dir='$data'" "model='$samples/trainer'")
  if [ -n "${DISPLAY:-}" ]; then
    echo "Starting the converter on the sample: it runs until you close its window (or press Escape in it)."
    "${sample_run[@]}"
  else
    echo "No display: starting the converter under xvfb-run; it is closed with Escape after 3 seconds."
    xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
      "$@" & pid=$!
      sleep 3
      window=""
      for _ in $(seq 1 50); do
        window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1) && [ -n "$window" ] && break
        sleep 0.2
      done
      [ -n "$window" ] && xdotool key --window "$window" Escape
      for _ in $(seq 1 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
      done
      if kill -0 "$pid" 2>/dev/null; then echo "the converter did not end after Escape"; kill "$pid"; fi
      wait "$pid"' run "${sample_run[@]}"
  fi
  echo "The converter ended; its log is $log."
  echo "To convert the sample for every target: scripts/setup.sh"
  exit 0
fi

if [ -n "${DISPLAY:-}" ]; then
  echo "Converting the sample aircraft in the converter's window on your display."
  bash "$0" --sample-runs
else
  echo "No display: the converter runs under xvfb-run."
  xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" --sample-runs
fi

echo "== The targets"
for root in user mobile ios android; do
  echo "-- $samples/$root/aircraft/trainer/"
  (cd "$samples/$root/aircraft/trainer" && find . -type f | sed 's|^\./||' | sort)
done
echo "== $samples/trainer/report.txt"
cat "$samples/trainer/report.txt"
echo "The converter's logs: $program_folder/convert_<button>.log"
