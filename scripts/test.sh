#!/usr/bin/env bash
# Builds and runs every test suite. GL tests need a display, so the run happens inside Xvfb; the
# window and program tests get private displays of their own (scripts/test-displays.sh). No server
# resets when its last client leaves (-noreset): a test connecting meanwhile would be refused.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
build=${ZV_BUILD_DIR:-$top/build}
"$here/build.sh"
export ALSOFT_DRIVERS=null
jobs=$(nproc)
resource_file="$(cd "$build" && pwd)/test-displays.json"
# Each test group appends its CPU seconds here (scripts/ci-cost.sh reads them): one run's worth.
: > "$build/test-cpu-seconds.txt"
"$here/cpu-time.sh" "$(cd "$build" && pwd)/cpu-seconds.txt" tests \
  xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$here/test-displays.sh" "$jobs" "$resource_file" \
  ctest --test-dir "$build" --no-tests=error --output-on-failure --parallel "$jobs" --resource-spec-file "$resource_file" "$@"
