#!/usr/bin/env bash
# Configures and builds the project into ./build (Ninja, release with debug info).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${ZV_BUILD_DIR:-$top/build}
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${ZV_BUILD_TYPE:-RelWithDebInfo} ${ZV_CMAKE_ARGS:-}
cmake --build "$build" --parallel "$(nproc)"
