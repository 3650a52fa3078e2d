#!/usr/bin/env bash
# Runs the benchmark rows that have a performance target, side by side in one run, and prints
# one table: each ratio with its target. Every row is run several times (default 3, first
# argument) and the median ratio is shown, since a shared machine's figures swing with its load.
#   bash scripts/bench-targets.sh [runs]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runs="${1:-3}"
. "$root/scripts/build-env.sh"
build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZV_BUILD_TESTS=OFF \
  -DZV_BUILD_DEMO=OFF -DZV_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target drawing_bench canvas_bench evloop_bench beauty_bench \
  sdk_message_latency_bench sdk_join_snapshot_bench >/dev/null

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
b="$build/bench"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((r = 1; r <= runs; r++)); do
  echo "run $r of $runs"
  "$b/drawing/drawing_bench" --benchmark_filter='BM_Live(PenFrame|PenFrameMultisampled|HighlighterFrame)/' \
    --benchmark_format=json --benchmark_out="$out/drawing_$r.json" >/dev/null 2>&1
  "$b/canvas/canvas_bench" --benchmark_filter='BM_DrawPass/(0|10000)$' \
    --benchmark_format=json --benchmark_out="$out/canvas_$r.json" >/dev/null 2>&1
  "$b/beauty/beauty_bench" --benchmark_filter='BM_CallingThreadCpu/effects:1/' \
    --benchmark_format=json --benchmark_out="$out/beauty_$r.json" >/dev/null 2>&1
  "$b/sdk/sdk_message_latency_bench" --benchmark_format=json \
    --benchmark_out="$out/latency_$r.json" >/dev/null 2>&1
  "$b/sdk/sdk_join_snapshot_bench" --benchmark_format=json \
    --benchmark_out="$out/snapshot_$r.json" >/dev/null 2>&1
  "$b/evloop/evloop_bench" 2>/dev/null | grep -E '^(post 1M|schedule\+cancel)' >"$out/evloop_$r.txt"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
python3 "$root/scripts/bench_targets_table.py" "$out" "$runs"
