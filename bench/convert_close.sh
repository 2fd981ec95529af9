#!/usr/bin/env bash
# Closes the converter's window while a Convert run is in one of its phases (models, textures,
# previews) and prints the seconds from the close to the program's end, for the sample trainer and
# for the trainer whose wing is one 4096 x 4096 picture of noise. Every run starts from a fresh
# sample with empty targets and without previews, so each phase has its work to do. The phase is
# taken as begun at a line of the converter's log: models at the first collision mesh, textures at
# the first texture that needs an update (for the large picture: once it is loaded and being
# encoded), previews once the first picture is being drawn.
#
# Everything lies in build/bench/convert_close/ with a home of its own. ZV_CLOSE_PHASES (models,
# textures, previews) and ZV_CLOSE_SAMPLES (trainer, large) choose fewer runs, e.g.
# ZV_CLOSE_PHASES="textures" ZV_CLOSE_SAMPLES="large".
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
build=${ZV_BUILD_DIR:-$top/build}
root=$build/bench/convert_close
data=$build/converter
model=$root/trainer
read -r -a phases <<<"${ZV_CLOSE_PHASES:-models textures previews}"
read -r -a samples <<<"${ZV_CLOSE_SAMPLES:-trainer large}"

fail() {
  echo "convert_close: $*" >&2
  exit 1
}

# A name that is not a choice would run the plain trainer under its name.
known_phases="models textures previews"
known_samples="trainer large"
for phase in "${phases[@]}"; do
  [[ " $known_phases " == *" $phase "* ]] || fail "unknown phase '$phase' in ZV_CLOSE_PHASES (choose from: $known_phases)"
done
for sample in "${samples[@]}"; do
  [[ " $known_samples " == *" $sample "* ]] || fail "unknown sample '$sample' in ZV_CLOSE_SAMPLES (choose from: $known_samples)"
done

# shellcheck source=scripts/sample_driver.sh
source "$top/scripts/sample_driver.sh"
use_sample_home "$root/home"

# The log line (a fixed text) at which a phase counts as begun.
phase_mark() {
  case $1/$2 in
    models/*) echo "-> collision mesh" ;;
    textures/large) echo "image 'wing'=" ;;
    textures/*) echo "needs update" ;;
    previews/*) echo "create previews 4" ;;
  esac
}

fresh_sample() {
  rm -rf "$root/trainer" "$root/helicopter" "$root/airliner" "$root/user" "$root/mobile" "$root/ios" "$root/android"
  mkdir -p "$root"
  (cd "$root" && "$build/samples/zv_samplegen" "$top/samples" "$root" >/dev/null) || fail "zv_samplegen failed"
  if [ "$1" = large ]; then
    # A 24-bit BMP (bottom-up rows of 4096 x 3 bytes, no padding) of noise that the block
    # encoder cannot make short work of.
    {
      printf 'BM\x36\x00\x00\x03\x00\x00\x00\x00\x36\x00\x00\x00'
      printf '\x28\x00\x00\x00\x00\x10\x00\x00\x00\x10\x00\x00\x01\x00\x18\x00'
      printf '\x00\x00\x00\x00\x00\x00\x00\x03\x13\x0b\x00\x00\x13\x0b\x00\x00'
      printf '\x00\x00\x00\x00\x00\x00\x00\x00'
      head -c $((4096 * 4096 * 3)) /dev/urandom
    } >"$model/wing.bmp"
  fi
}

# Inside the (virtual) display: one run per sample and phase.
if [ "${1:-}" = "--runs" ]; then
  for sample in "${samples[@]}"; do
    for phase in "${phases[@]}"; do
      fresh_sample "$sample"
      mark=$(phase_mark "$phase" "$sample")
      rm -f "$log"
      (cd "$data" && exec ./zv_aircraft_converter "dir='$data'" "model='$model'" >/dev/null) &
      pid=$!
      window=""
      for _ in $(seq 1 300); do
        window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1 || true)
        [ -n "$window" ] && run_log_has 0 "register program modules" && break
        window=""
        sleep 0.1
      done
      [ -n "$window" ] || fail "the converter's window did not open"
      sleep 1
      click_screen "$window" "${sample_buttons[0]}" 0.075
      reached=""
      for _ in $(seq 1 6000); do
        if run_log_has 0 "$mark"; then reached=1; break; fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
      done
      [ -n "$reached" ] || fail "$sample: the run never reached its $phase (no \"$mark\" in $log)"
      closed=$(date +%s.%N)
      xdotool windowclose "$window" 2>/dev/null || true
      while kill -0 "$pid" 2>/dev/null; do sleep 0.02; done
      ended=$(date +%s.%N)
      wait "$pid" || true
      report=no
      grep -q "terminating" "$model/report.txt" 2>/dev/null && report=yes
      # What started after the close: texture jobs log "needs update" or "is current".
      cp "$log" "$root/close_${sample}_${phase}.log"
      printf '%-8s %-9s %8.2f   %s\n' "$sample" "$phase" "$(awk -v a="$closed" -v b="$ended" 'BEGIN { print b - a }')" \
        "$report"
    done
  done
  exit 0
fi

[ $# -eq 0 ] || fail "unknown argument '$1' (none are taken)"
[ -x "$build/converter/zv_aircraft_converter" ] && [ -x "$build/samples/zv_samplegen" ] ||
  fail "build the project first (scripts/build.sh; ZV_BUILD_DIR=$build)"
fresh_sample trainer
enter_sample_home "$root/config.zvc" "$root/user/"
echo "Seconds from closing the converter's window to the program's end; \"terminating\" in report.txt."
printf '%-8s %-9s %8s   %s\n' sample phase seconds report
if [ -n "${DISPLAY:-}" ]; then
  bash "$0" --runs
else
  xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" --runs
fi
echo "Logs: $root/close_<sample>_<phase>.log"
