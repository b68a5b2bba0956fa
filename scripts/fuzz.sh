#!/usr/bin/env bash
# Builds the libFuzzer targets with ASan and UBSan and runs each for a bounded
# time on its committed seed corpus: scripts/fuzz.sh [SECONDS_EACH] (default 30).
# Every directory fuzz/corpus/NAME is the seed corpus of the target NAME_fuzzer.
# The targets run side by side (one process each), so the whole run takes
# about SECONDS_EACH. New inputs go to build/fuzz/corpus/NAME; crashes to
# build/fuzz/artifacts; each target's full output to build/fuzz/logs/NAME.log.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j 4 >/dev/null
mkdir -p build/fuzz/artifacts build/fuzz/logs
names=()
pids=()
for seeds in fuzz/corpus/*/; do
  name=$(basename "$seeds")
  fuzzer=build/fuzz/fuzz/${name}_fuzzer
  [ -x "$fuzzer" ] || { echo "no fuzzer $fuzzer for the corpus $seeds"; exit 1; }
  mkdir -p "build/fuzz/corpus/$name"
  echo "fuzzing $name for ${seconds}s"
  "$fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix=build/fuzz/artifacts/ "build/fuzz/corpus/$name" "$seeds" \
    >"build/fuzz/logs/$name.log" 2>&1 &
  names+=("$name")
  pids+=("$!")
done
failed=0
for i in "${!names[@]}"; do
  name=${names[$i]}
  status=0
  wait "${pids[$i]}" || status=$?
  grep -E '^(stat::number_of_executed_units|stat::average_exec_per_sec|stat::peak_rss_mb)|^#[0-9]+.*DONE|ERROR|SUMMARY|check failed' \
    "build/fuzz/logs/$name.log" | sed "s/^/  $name: /" || true
  [ "$status" -eq 0 ] || { echo "fuzzer $name failed"; failed=1; }
done
exit "$failed"
