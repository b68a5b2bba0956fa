#!/usr/bin/env bash
# Builds the page (build/web/app/index.html: the demonstration compiled to
# WebAssembly, in one file) and serves it on 127.0.0.1. Open the address it
# prints; Ctrl+C stops the server. ARCDEMO_WEB_PORT chooses the port.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/dependencies.sh
source scripts/period_pace.sh
arcdemo_require_packages "${arcdemo_web_packages[@]}"
# The page alone: its tests need packages that serving it does not. The
# preset turns them on again at its next configure.
cmake --preset web -DARCDEMO_BUILD_TESTS=OFF >/dev/null
cmake --build --preset web -j "$(nproc)" --target arcdemo-page >/dev/null
port="${ARCDEMO_WEB_PORT:-8000}"
echo "Open http://127.0.0.1:${port}/  (for example http://127.0.0.1:${port}/?sweep_ms=${arcdemo_period_sweep_ms})"
exec /usr/bin/python3 -m http.server --bind 127.0.0.1 --directory build/web/app "$port"
