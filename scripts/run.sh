#!/usr/bin/env bash
# Builds arcdemo and runs its main job.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/dependencies.sh
arcdemo_require_packages "${arcdemo_build_packages[@]}"
cmake --preset release -DARCDEMO_BUILD_TESTS=OFF >/dev/null
cmake --build --preset release -j "$(nproc)" >/dev/null
./build/release/app/arcdemo-render --output arcdemo.png "$@"
echo "wrote arcdemo.png" >&2
