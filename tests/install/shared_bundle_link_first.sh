#!/usr/bin/env bash
# A bundle linked without sanitizers (as a release is, where the compiler driver links with
# --as-needed) must depend on the LINK_FIRST library and hold no copy of what it defines:
# shared_bundle_link_first.sh <source dir> <work dir>
set -euo pipefail
source_dir="$1"
work="$2"
rm -rf "$work"
env -u CXXFLAGS -u LDFLAGS cmake -S "$source_dir/tests/install/bundle" -B "$work" -G Ninja \
  -DCMAKE_BUILD_TYPE=Release -DZV_SOURCE_DIR="$source_dir" >/dev/null
cmake --build "$work" >/dev/null
bundle="$(ls "$work"/libbundle.so* | head -1)"
status=0
if ! readelf -d "$bundle" | grep -q 'NEEDED.*\[libStandIn\.so'; then
  echo "shared_bundle_link_first: the bundle does not depend on libStandIn" >&2
  readelf -d "$bundle" | grep NEEDED >&2 || true
  status=1
fi
if nm --defined-only "$bundle" | grep -q 'standInCounter'; then
  echo "shared_bundle_link_first: the bundle holds its own copy of the stand-in" >&2
  status=1
fi
exit $status
