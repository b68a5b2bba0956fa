#!/usr/bin/env bash
# Builds arcdemo and runs it: the picture grows in a window; any key ends it.
# The build has a directory of its own, build/run, without the tests.
# Each sweep takes about half a second, as on the PC the demonstration was
# made for, so the whole picture grows over a minute; ARCDEMO_SWEEP_MS=N
# chooses another pace (0: as fast as the machine goes). Other environment
# passes through to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/dependencies.sh
source scripts/period_pace.sh
arcdemo_require_packages "${arcdemo_build_packages[@]}"
cmake --preset run >/dev/null
cmake --build --preset run -j "$(nproc)" >/dev/null
export ARCDEMO_SWEEP_MS="${ARCDEMO_SWEEP_MS-$arcdemo_period_sweep_ms}"
exec ./build/run/app/arcdemo
