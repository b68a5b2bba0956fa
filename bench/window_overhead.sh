#!/bin/sh
# What showing the picture in a window costs, measured on a private virtual
# X server (nothing appears on the desktop).
#
#   bench/window_overhead.sh BENCH_BINARY
#       runs the window_overhead_bench benchmarks: time per sweep with and
#       without the window, and the time of one refresh.
#   HEADLESS_RUN="cmd ..." WINDOW_RUN="cmd ..." bench/window_overhead.sh BENCH_BINARY
#       also times full runs of the program, the best of RUNS (default 3)
#       each, and prints window time / headless time. WINDOW_RUN runs under
#       the virtual X server without SDL_VIDEODRIVER; its time includes the
#       fixed cost of opening the window.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
self="$here/$(basename "$0")"
xvfb="$here/../tests/window/run_under_xvfb.sh"

# Helper mode: best wall time in milliseconds of a shell command.
if [ "${1:-}" = "--best-ms" ]; then
  runs=$2
  command=$3
  best=""
  i=0
  while [ "$i" -lt "$runs" ]; do
    start=$(date +%s%N)
    sh -c "$command" >/dev/null 2>&1 </dev/null || true
    ms=$((($(date +%s%N) - start) / 1000000))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
    i=$((i + 1))
  done
  echo "$best"
  exit 0
fi

bench_binary=${1:?usage: window_overhead.sh BENCH_BINARY}
runs=${RUNS:-3}

"$xvfb" "$bench_binary"

if [ -z "${HEADLESS_RUN:-}" ] || [ -z "${WINDOW_RUN:-}" ]; then exit 0; fi
headless_ms=$("$self" --best-ms "$runs" "$HEADLESS_RUN")
window_ms=$("$xvfb" "$self" --best-ms "$runs" "$WINDOW_RUN")
echo "full run, headless:  $headless_ms ms"
echo "full run, in window: $window_ms ms (opening the window included)"
if [ "$headless_ms" -gt 0 ]; then
  awk -v w="$window_ms" -v h="$headless_ms" 'BEGIN { printf "ratio: %.2f\n", w / h }'
fi
