#!/usr/bin/env bash
# Sets up korvane and runs the whole test suite (no display needed).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${KORVANE_BUILD_DIR:-$here/build}
"$here/scripts/setup.sh" "$build" "$@"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
