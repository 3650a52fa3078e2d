#!/usr/bin/env bash
# Builds one libFuzzer harness with clang (ASan+UBSan) and runs it on its corpus.
#   scripts/fuzz.sh <name> [seconds]      e.g. scripts/fuzz.sh exif_reader 600
# New corpus entries land in fuzz/<name>/corpus/, crashes in fuzz/<name>/regressions/; both are
# replayed by the ordinary test <name>_corpus_replay.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
name="${1:?harness name}"
seconds="${2:-600}"
. "$root/scripts/build-env.sh"
build="$root/build/fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_FLAGS_DEBUG="-O1 -g" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
  -DZV_SANITIZE=asan -DZV_BUILD_FUZZ=ON -DZV_BUILD_DEMO=OFF >/dev/null
cmake --build "$build" --target "${name}_fuzz"
mkdir -p "$root/fuzz/$name/corpus" "$root/fuzz/$name/regressions"
# -timeout matches ZV_FUZZ_TIMEOUT, the limit the corpus replay in the test suite applies.
# A harness may bring a dictionary of its input's words: fuzz/<name>/<name>.dict.
dict=()
if [ -f "$root/fuzz/$name/$name.dict" ]; then dict=(-dict="$root/fuzz/$name/$name.dict"); fi
# And its own longest input, as "max_len = <bytes>" in fuzz/<name>/<name>.options (libFuzzer's
# options form), so that its parser's size limits are within reach; 65536 otherwise.
max_len=65536
options="$root/fuzz/$name/$name.options"
if [ -f "$options" ]; then max_len="$(sed -n 's/^max_len *= *\([0-9]*\).*/\1/p' "$options" | head -1)"; fi
"$build/fuzz/$name/${name}_fuzz" "${dict[@]}" -max_total_time="$seconds" -max_len="${max_len:-65536}" -timeout=20 -rss_limit_mb=4096 \
  -artifact_prefix="$root/fuzz/$name/regressions/" "$root/fuzz/$name/corpus"
