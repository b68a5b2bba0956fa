#!/usr/bin/env bash
# Builds arcdemo and runs every test: the fuzz targets for a bounded time, the
# suite under AddressSanitizer and UndefinedBehaviorSanitizer, and last the
# suite on the optimised build with warnings as errors, and the page: its
# in-process tests under Node and the page itself in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/dependencies.sh
arcdemo_require_packages "${arcdemo_build_packages[@]}" "${arcdemo_test_packages[@]}" \
  "${arcdemo_web_packages[@]}" "${arcdemo_web_test_packages[@]}"

bash scripts/fuzz.sh "${ARCDEMO_FUZZ_SECONDS:-30}"

cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$(nproc)"
ctest --preset sanitize -j "$(nproc)"

cmake --preset ci >/dev/null
cmake --build --preset ci -j "$(nproc)"
ctest --preset ci -j "$(nproc)"

cmake --preset web -DARCDEMO_BUILD_TESTS=ON >/dev/null
cmake --build --preset web -j "$(nproc)"
ctest --preset web -j "$(nproc)"
