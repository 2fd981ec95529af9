#!/usr/bin/env bash
# Builds and runs every test suite. GL tests need a display, so the run happens inside Xvfb.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
build=${ZV_BUILD_DIR:-$top/build}
"$here/build.sh"
export ALSOFT_DRIVERS=null
xvfb-run -a ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" "$@"
