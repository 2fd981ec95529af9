#!/usr/bin/env bash
# Newcomer's first command: installs the packages, builds everything, prepares a sample home and
# opens the converter on the bundled sample aircraft. With --convert it converts the sample for
# every target in the converter's window instead, pressing its buttons as a user would.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
build=${ZV_BUILD_DIR:-$top/build}
samples=$build/samples
# The sample home stands in for the user's: Documents, settings and registry file all lie in the
# build tree, so the user's own converter folder and registry file are not touched.
home=$samples/home
program_folder="$home/Documents/Zephane XR 5 Aircraft Converter"
log="$program_folder/zv_aircraft_converter.log"
data=$build/converter
limit=${ZV_SAMPLE_TIME_LIMIT:-600}
targets=(Convert Mobile iOS android)
conversion_tags='convert_aircraft[a-z_]*|zvimage|zvcollision'

fail() {
  echo "setup: $*" >&2
  exit 1
}

# Clicks at (x, y) of the converter screen: x runs 0..1 across its viewport, y from 0 at the
# bottom. The viewport is the window letterboxed to an aspect (height / width) of 0.5 .. 1.0.
click_screen() {
  local window=$1 x=$2 y=$3 width height
  eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(WIDTH|HEIGHT)=')"
  width=$WIDTH
  height=$HEIGHT
  read -r px py < <(awk -v w="$width" -v h="$height" -v x="$x" -v y="$y" 'BEGIN {
    aspect = h / w; vw = w; vh = h
    if (aspect < 0.5) vw = h / 0.5
    if (aspect > 1.0) vh = w
    left = int((w - vw) / 2); bottom = int((h - vh) / 2)
    printf "%d %d\n", left + x * vw, h - (bottom + y * vw) }')
  xdotool mousemove --window "$window" "$px" "$py" click 1
}

# The log written since the run started, and whether it holds a text (grep reads it all: no
# broken pipe under pipefail).
run_log() { tail -c +"$(($1 + 1))" "$log" 2>/dev/null || true; }
run_log_has() { run_log "$1" | grep -F -- "$2" >/dev/null; }

# One run of the converter: press the target's button, wait for the end of the conversion, press
# Exit and check the exit code.
convert_one() {
  local target=$1 button_x=$2 start=0 pid window="" waited=0 status=0 clicked
  # Each run starts its own log; the finished ones are kept beside it.
  rm -f "$log"
  echo "== $target: converting the sample (at most ${limit} s)"
  (cd "$build/converter" && exec ./zv_aircraft_converter "dir='$data'" "model='$samples/trainer'") &
  pid=$!
  for _ in $(seq 1 300); do
    kill -0 "$pid" 2>/dev/null || break
    window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && run_log_has "$start" "register program modules" && break
    window=""
    sleep 0.1
  done
  if [ -z "$window" ]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    run_log "$start" | tail -n 20 >&2
    fail "$target: the converter's window did not open"
  fi
  # The screen takes clicks once its first frames are drawn.
  sleep 1
  click_screen "$window" "$button_x" 0.075
  clicked=$SECONDS
  while :; do
    waited=$((SECONDS - clicked))
    if run_log_has "$start" "all done"; then break; fi
    local errors
    # Error lines of the conversion itself stop the run. Others are the engine's notes while it
    # renders the previews (a material without a normal map, the simulator's crash sounds that
    # the data folder does not hold): they are counted at the end.
    errors=$(run_log "$start" | grep -E -- "-($conversion_tags): *ERROR" || true)
    if [ -n "$errors" ] || [ "$waited" -ge "$limit" ] || ! kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
      if [ -n "$errors" ]; then
        echo "$errors" >&2
        fail "$target: the conversion logged an error (log: $log)"
      fi
      run_log "$start" | grep -v -F "waiting previews" | tail -n 20 >&2
      if [ "$waited" -ge "$limit" ]; then fail "$target: no \"all done\" after ${limit} s (log: $log)"; fi
      fail "$target: the converter ended before \"all done\" (log: $log)"
    fi
    sleep 1
  done
  echo "   all done after about ${waited} s; other error lines in the log: $(run_log "$start" | grep -c -F "ERROR" || true)"
  click_screen "$window" 0.9 0.075
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    fail "$target: the converter did not end after Exit"
  fi
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "$target: the converter ended with exit code $status (log: $log)"
  cp "$log" "$program_folder/convert_$target.log"
}

# Inside the (virtual) display: the four runs one after the other.
if [ "${1:-}" = "--sample-runs" ]; then
  x=(0.1 0.25 0.4 0.55)
  for i in "${!targets[@]}"; do
    convert_one "${targets[$i]}" "${x[$i]}"
  done
  exit 0
fi

convert=0
case "${1:-}" in
  --convert) convert=1 ;;
  "") ;;
  *) fail "unknown argument '$1' (known: --convert)" ;;
esac

"$here/install-packages.sh"
"$here/build.sh"

# The build writes the sample (samples/trainer/) and its converter settings (samples/config.zvc).
[ -s "$samples/trainer/trainer.qgi" ] && [ -s "$samples/config.zvc" ] ||
  fail "the sample aircraft was not written into $samples"
mkdir -p "$program_folder"
cp "$samples/config.zvc" "$program_folder/config.zvc"
printf 'SOFTWARE\\TREVO\\Zephane XR 5=%s\n' "$samples/user/" > "$home/zv_registry.conf"
# The converter plays no sound; without a sound device its sound module would log an error.
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
export HOME=$home XDG_DOCUMENTS_DIR=$home/Documents XDG_CONFIG_HOME=$home/.config \
  XDG_CACHE_HOME=$home/.cache ZV_REGISTRY_FILE=$home/zv_registry.conf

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
  echo "To convert the sample for every target: scripts/setup.sh --convert"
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
