#!/usr/bin/env bash
# Installs what is missing, builds every library and test, and runs all tests.
#   scripts/test.sh          ASan + UBSan build (what CI runs)
#   scripts/test.sh tsan     ThreadSanitizer build of the same tests
# Extra arguments after the mode go to ctest (e.g. scripts/test.sh asan -R EventLoop).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
mode="${1:-asan}"
shift || true

. "$root/scripts/build-env.sh"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
export NO_PROXY=127.0.0.1,localhost no_proxy=127.0.0.1,localhost

build="$root/build/$mode"
# -g1: line tables and function names only, which sanitizer reports need for file:line; no
# variable locations, which cost a fifth of the compile time.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DZV_SANITIZE="$mode" -DZV_BUILD_TESTS=ON -DZV_BUILD_DEMO=OFF >/dev/null
cmake --build "$build"
cd "$build"
ctest --output-on-failure -j "$(nproc)" "$@"
