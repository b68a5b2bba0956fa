#!/usr/bin/env bash
# Builds arcdemo and runs it: the picture grows in a window; any key ends it.
# The build has a directory of its own, build/run, without the tests.
# Environment such as ARCDEMO_SWEEP_MS=500 passes through to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/dependencies.sh
arcdemo_require_packages "${arcdemo_build_packages[@]}"
cmake --preset run >/dev/null
cmake --build --preset run -j "$(nproc)" >/dev/null
exec ./build/run/app/arcdemo
