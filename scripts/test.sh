#!/usr/bin/env bash
# Builds arcdemo with warnings as errors and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/dependencies.sh
arcdemo_require_packages "${arcdemo_build_packages[@]}" "${arcdemo_test_packages[@]}"
cmake --preset ci >/dev/null
cmake --build --preset ci -j "$(nproc)"
ctest --preset ci -j "$(nproc)"

# The same suite under AddressSanitizer and UndefinedBehaviorSanitizer.
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$(nproc)"
ctest --preset sanitize -j "$(nproc)"

# The fuzz targets, bounded.
bash scripts/fuzz.sh "${ARCDEMO_FUZZ_SECONDS:-30}"
