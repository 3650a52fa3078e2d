#!/usr/bin/env bash
# Installs what is missing, builds the release libraries and runs the demo hosts: the board and
# beauty demos, then the session demo (two participants of one channel through the SDK).
# They write their pictures to build/demo-out/ (or the directory given as first argument).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-$root/build/demo-out}"

. "$root/scripts/build-env.sh"

build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZV_BUILD_TESTS=OFF -DZV_BUILD_DEMO=ON >/dev/null
cmake --build "$build" --target zorvi_demo fennobeauty_demo kelvo_session_demo
mkdir -p "$out"
"$build/demo/zorvi_demo" "$out"
"$build/demo/beauty/fennobeauty_demo" "$out"
"$build/demo/session/kelvo_session_demo" "$out"
