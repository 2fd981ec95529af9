#!/usr/bin/env bash
# Configures and builds the project into ./build (Ninja, release with debug info). The CPU seconds
# of each step go to <build>/cpu-seconds.txt (scripts/ci-cost.sh shows them).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
build=${ZV_BUILD_DIR:-$top/build}
mkdir -p "$build"
record="$(cd "$build" && pwd)/cpu-seconds.txt"
: > "$record"
"$here/cpu-time.sh" "$record" configure \
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${ZV_BUILD_TYPE:-RelWithDebInfo} ${ZV_CMAKE_ARGS:-}
"$here/cpu-time.sh" "$record" build cmake --build "$build" --parallel "$(nproc)"
