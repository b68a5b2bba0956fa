#!/usr/bin/env bash
# Builds arcdemo and runs every test: the fuzz targets for a bounded time, the
# suite under AddressSanitizer and UndefinedBehaviorSanitizer, the suite on
# the optimised build with warnings as errors, the suite built by clang, for
# 32-bit x86 and for 64-bit Arm (run under qemu-user), and last the page: its
# in-process tests under Node and the page itself in Chromium, Firefox and WebKit.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/dependencies.sh
arcdemo_require_architectures "${arcdemo_foreign_architectures[@]}"
arcdemo_require_packages "${arcdemo_build_packages[@]}" "${arcdemo_test_packages[@]}" \
  "${arcdemo_cross_packages[@]}" "${arcdemo_web_packages[@]}" "${arcdemo_web_test_packages[@]}"

bash scripts/fuzz.sh "${ARCDEMO_FUZZ_SECONDS:-30}"

cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$(nproc)"
ctest --preset sanitize -j "$(nproc)"

cmake --preset ci >/dev/null
cmake --build --preset ci -j "$(nproc)"
ctest --preset ci -j "$(nproc)"

for preset in clang i386 arm64; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$(nproc)"
  ctest --preset "$preset" -j "$(nproc)"
done

cmake --preset web >/dev/null
cmake --build --preset web -j "$(nproc)"
ctest --preset web -j "$(nproc)"
