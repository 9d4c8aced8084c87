#!/usr/bin/env bash
# Sets up and starts korvane on the built-in simulated bench. Extra arguments go to korvane.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh" "$here/build"
exec "$here/build/korvane" --bus sim "$@"
