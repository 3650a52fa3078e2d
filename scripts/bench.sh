#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs them (all, or those matching the filter given).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/zorvi-ccache}"
# Paths relative to the checkout, so clones and worktrees share cache entries.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
export EGL_PLATFORM=surfaceless
build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZV_BUILD_TESTS=OFF -DZV_BUILD_DEMO=OFF -DZV_BUILD_BENCH=ON >/dev/null
cmake --build "$build"
for b in "$build"/bench/*/*_bench; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" ${1:+--benchmark_filter="$1"}
done
