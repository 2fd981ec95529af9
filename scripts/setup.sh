#!/usr/bin/env bash
# Newcomer's first command: installs the packages and builds everything.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/install-packages.sh"
"$here/build.sh"
