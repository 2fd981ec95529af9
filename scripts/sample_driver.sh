# shellcheck shell=bash disable=SC2034,SC2154  # variables shared with the sourcing scripts
# Drives the converter's window with xdotool, as a user would: sourced by scripts/setup.sh and
# bench/convert_sample.sh. The sourcing script sets build (the build folder), data (the converter's
# data folder), model (the aircraft's source folder) and limit (seconds a run may take), calls
# use_sample_home and defines fail.

# The sample home stands in for the user's: Documents, settings and registry file all lie in the
# build tree, so the user's own converter folder and registry file are not touched. Sets home,
# program_folder and log.
use_sample_home() {
  home=$1
  program_folder="$home/Documents/Zephane XR 5 Aircraft Converter"
  log="$program_folder/zv_aircraft_converter.log"
}

# Puts the converter settings (config) and the registry file (naming the user folder) into the
# sample home and points the converter's environment there.
enter_sample_home() {
  local config=$1 user_folder=$2
  mkdir -p "$program_folder"
  cp "$config" "$program_folder/config.zvc"
  printf 'SOFTWARE\\TREVO\\Zephane XR 5=%s\n' "$user_folder" >"$home/zv_registry.conf"
  # The converter plays no sound; without a sound device its sound module would log an error.
  export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
  export HOME=$home XDG_DOCUMENTS_DIR=$home/Documents XDG_CONFIG_HOME=$home/.config \
    XDG_CACHE_HOME=$home/.cache ZV_REGISTRY_FILE=$home/zv_registry.conf
}

# The target buttons and the x of their centres (all at y 0.075); Exit is at 0.9.
sample_targets=(Convert Mobile iOS android)
sample_buttons=(0.1 0.25 0.4 0.55)

# ERROR lines under these tags are the conversion's own and stop a run.
conversion_tags='convert_aircraft[a-z_]*|zvimage|zvcollision'

# The window pixel of (x, y) of the converter screen: x runs 0..1 across its viewport, y from 0 at
# the bottom. The viewport is the window letterboxed to an aspect (height / width) of 0.5 .. 1.0.
screen_point() {
  local window=$1 x=$2 y=$3
  eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(WIDTH|HEIGHT)=')"
  awk -v w="$WIDTH" -v h="$HEIGHT" -v x="$x" -v y="$y" 'BEGIN {
    aspect = h / w; vw = w; vh = h
    if (aspect < 0.5) vw = h / 0.5
    if (aspect > 1.0) vh = w
    left = int((w - vw) / 2); bottom = int((h - vh) / 2)
    printf "%d %d\n", left + x * vw, h - (bottom + y * vw) }'
}

click_screen() {
  local px py
  read -r px py < <(screen_point "$1" "$2" "$3")
  xdotool mousemove --window "$1" "$px" "$py" click 1
}

# The colour "r g b" that the X server holds at (x, y) of the converter screen.
screen_colour() {
  local px py
  read -r px py < <(screen_point "$1" "$2" "$3")
  "$build/tools/zv_windowpixel" "$1" "$px" "$py"
}

# Whether a colour "r g b" lies within 30 of each channel of the wanted one.
colour_is() {
  awk -v got="$1" -v want="$2" 'BEGIN {
    split(got, g, " "); split(want, w, " ")
    for (i = 1; i <= 3; ++i) if (g[i] == "" || g[i] - w[i] > 30 || w[i] - g[i] > 30) exit 1 }'
}

# Points of the screen the runs check: the Convert button beside its label, and the right end of
# the progress bar.
convert_button_point=(0.06 0.09)
progress_end_point=(0.235 0.321)

# The log written since the run started, and whether it holds a text (grep reads it all: no
# broken pipe under pipefail).
run_log() { tail -c +"$(($1 + 1))" "$log" 2>/dev/null || true; }
run_log_has() { run_log "$1" | grep -F -- "$2" >/dev/null; }
# The error lines of the conversion itself in the log written since the run started.
run_errors() { run_log "$1" | grep -E -- "-($conversion_tags): *ERROR" || true; }

# The present moment on the log's clock (seconds since the converter started, as its lines show).
# Every line is written as it is logged, so the file's time is its last line's time.
log_clock_now() {
  local written last
  written=$(stat -c %.3Y "$log")
  last=$(tail -n 1 "$log" | awk '{ sub(/-.*/, "", $1); print $1 }')
  awk -v now="$(date +%s.%N)" -v written="$written" -v last="$last" 'BEGIN { printf "%.2f\n", now - written + last }'
}

# One run of the converter: press the target's button, wait for the end of the conversion, press
# Exit and check the exit code. click_log_time is left at the press on the log's clock.
convert_one() {
  local target=$1 button_x=$2 start=0 pid window="" waited=0 status=0 clicked
  # Each run starts its own log; the finished ones are kept beside it.
  rm -f "$log"
  echo "== $target: converting the sample (at most ${limit} s)"
  # The converter echoes its log on the standard output; the log file keeps it.
  (cd "$data" && exec ./zv_aircraft_converter "dir='$data'" "model='$model'" >/dev/null) &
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
  # The press's time is read after the point is worked out, right before the press is sent.
  local px py
  read -r px py < <(screen_point "$window" "$button_x" 0.075)
  click_log_time=$(log_clock_now)
  xdotool mousemove --window "$window" "$px" "$py" click 1
  clicked=$SECONDS
  # Convert turns black while a conversion runs (a conversion of a few seconds may end first).
  sleep 0.3
  local during during_note="black during the run"
  during=$(screen_colour "$window" "${convert_button_point[@]}")
  if ! colour_is "$during" "0 0 0"; then
    # A run that ended at once, done or failed: a failed one says why in its error lines.
    local errors=""
    for _ in $(seq 1 50); do
      errors=$(run_errors "$start")
      if [ -n "$errors" ] || run_log_has "$start" "all done"; then break; fi
      sleep 0.1
    done
    if ! run_log_has "$start" "all done"; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
      if [ -n "$errors" ]; then
        echo "$errors" >&2
        fail "$target: the conversion logged an error (log: $log)"
      fi
      fail "$target: Convert shows $during during the run, not black"
    fi
    during_note="(the run ended before it was read)"
  fi
  while :; do
    waited=$((SECONDS - clicked))
    if run_log_has "$start" "all done"; then break; fi
    local errors
    # Error lines of the conversion itself stop the run. Others are the engine's notes while it
    # renders the previews (a material without a normal map, the simulator's crash sounds that
    # the data folder does not hold): they are counted at the end.
    errors=$(run_errors "$start")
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
  # A run over converted targets finds every texture current.
  echo "   textures: $(run_log "$start" | grep -c -E "is current$" || true) logged \"is current\"," \
    "$(run_log "$start" | grep -c -E "needs update$" || true) \"needs update\""
  # After the run the window shows Convert green again and the progress bar full.
  sleep 0.5
  local button bar
  button=$(screen_colour "$window" "${convert_button_point[@]}")
  bar=$(screen_colour "$window" "${progress_end_point[@]}")
  colour_is "$button" "0 255 0" || fail "$target: Convert shows $button after the run, not green"
  colour_is "$bar" "26 230 26" || fail "$target: the progress bar's end shows $bar after the run, not full"
  echo "   in the window: Convert $during_note, green after it, the progress bar full"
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
