#!/usr/bin/env bash
# Installs the build as a packager would and uses the installed tree as an outside project would.
# Usage: install_consumer.sh <build dir> <libdir> <build type> <version> <c++ compiler> [flags]
#   flags: compiler and linker flags every program built against the tree needs (the sanitizers
#   the libraries were built with).
# Checks, each printing what differs:
#   - the installed files (prefix, second install over it, DESTDIR staging, each component alone)
#     against installed_files.txt;
#   - the package version files (SameMajorVersion) against requested versions;
#   - SONAMEs, run paths and NEEDED entries of the installed libraries (readelf -d);
#   - their defined dynamic symbols against exported_symbols.txt (nm -DC --defined-only), and no
#     copy of the platform stand-ins inside libZorviWhiteboard;
#   - each installed header compiled alone as strict C++17, reaching nothing but the standard
#     library and the installed tree;
#   - the consumer program of consumer/ built through find_package and through pkg-config, run.
set -uo pipefail
build="$1" libdir="$2" build_type="$3" version="$4" cxx="$5" flags="${6:-}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
public_headers="$here/../../sdk/include/zorviwhiteboard"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
failures=0
fail() {
  echo "install_consumer: $*" >&2
  failures=$((failures + 1))
}

# install_tree <log name> <cmake --install arguments...>
install_tree() {
  local log="$work/$1.log"
  shift
  if ! cmake --install "$build" "$@" >"$log" 2>&1; then
    cat "$log" >&2
    fail "cmake --install $* failed"
  fi
}

# Files and links below a directory, relative to it, sorted.
file_list() {
  (cd "$1" && find . \( -type f -o -type l \) -printf '%P\n' | LC_ALL=C sort)
}

# The expected list of one component ("" for all).
expected_files() {
  local config="${build_type,,}"
  [[ -n "$config" ]] || config=noconfig
  {
    grep -v '^#' "$here/installed_files.txt" | while read -r path component; do
      [[ -z "$path" ]] && continue
      [[ -n "$1" && "$component" != "$1" ]] && continue
      path="${path//@LIBDIR@/$libdir}"
      path="${path//@VERSION@/$version}"
      echo "${path//@CONFIG@/$config}"
    done
    if [[ -z "$1" || "$1" == Development ]]; then
      for header in "$public_headers"/*.h; do
        echo "include/zorviwhiteboard/$(basename "$header")"
      done
    fi
  } | LC_ALL=C sort
}

# compare_lists <what> <expected file> <actual file>
compare_lists() {
  if ! diff -u "$2" "$3" >"$work/diff.txt"; then
    fail "$1 differs from the expected list (- expected, + installed):"
    sed '1,2d' "$work/diff.txt" | grep '^[-+]' >&2
  fi
}

check_installed_files() {
  install_tree first --prefix "$prefix"
  expected_files "" >"$work/expected-all.txt"
  file_list "$prefix" >"$work/first.txt"
  compare_lists "the installed tree" "$work/expected-all.txt" "$work/first.txt"
  (cd "$prefix" && find . -type f -exec sha256sum {} + | LC_ALL=C sort -k2) >"$work/first.sums"

  install_tree second --prefix "$prefix"
  (cd "$prefix" && find . -type f -exec sha256sum {} + | LC_ALL=C sort -k2) >"$work/second.sums"
  file_list "$prefix" >"$work/second.txt"
  compare_lists "a second install over the tree" "$work/first.txt" "$work/second.txt"
  diff -q "$work/first.sums" "$work/second.sums" >/dev/null || fail "a second install changed file contents"

  # Staged: everything below DESTDIR, nothing at the prefix itself; the .pc files name the prefix.
  local final="$work/final-prefix"
  DESTDIR="$work/stage" install_tree staged --prefix "$final"
  [[ -e "$final" ]] && fail "a DESTDIR install wrote to the prefix $final itself"
  file_list "$work/stage" | sed "s|^${final#/}/||" >"$work/staged.txt"
  compare_lists "the DESTDIR install" "$work/expected-all.txt" "$work/staged.txt"
  grep -qx "prefix=$final" "$work/stage$final/$libdir/pkgconfig/zorviwhiteboard.pc" ||
    fail "the staged zorviwhiteboard.pc does not name the prefix $final"

  local component
  for component in Runtime Development; do
    install_tree "$component" --prefix "$work/$component" --component "$component"
    expected_files "$component" >"$work/expected-$component.txt"
    file_list "$work/$component" >"$work/installed-$component.txt"
    compare_lists "the $component component" "$work/expected-$component.txt" "$work/installed-$component.txt"
  done
}

# The version files accept any 0.x request up to the installed version, nothing of another major.
check_version_files() {
  local package request expected answer
  for package in ZorviWhiteboard FennoBeauty; do
    while read -r request expected; do
      answer="$(cmake -DVERSION_FILE="$prefix/$libdir/cmake/$package/${package}ConfigVersion.cmake" \
        -DREQUEST="$request" -DPOINTER_SIZE="$(($(getconf LONG_BIT) / 8))" -P "$here/VersionRequest.cmake" 2>&1)"
      [[ "$answer" == "$expected" ]] || fail "$package $request: the version file answers $answer, not $expected"
    done <<'TABLE'
0.1 compatible
0.1.0 compatible
0.0.9 compatible
0 compatible
0.2 incompatible
1.0 incompatible
TABLE
  done
}

# Debian's package that holds a library file, or nothing.
debian_package_of() {
  local path
  path="$(readlink -f "$1")"
  dpkg -S "$path" 2>/dev/null || dpkg -S "${path#/usr}" 2>/dev/null || dpkg -S "/usr$path" 2>/dev/null
}

check_dynamic_section() {
  local lib="$1" stand_in="libZorviPlatform.so.0"
  local file="$prefix/$libdir/$lib"
  local dynamic
  dynamic="$(readelf -d "$file")" || { fail "readelf -d $lib failed"; return; }
  grep -q "Library soname: \[${lib%.so*}.so.0\]" <<<"$dynamic" || fail "$lib: SONAME is not ${lib%.so*}.so.0"
  if grep -E '\((RUNPATH|RPATH)\)' <<<"$dynamic" >"$work/runpath.txt"; then
    fail "$lib carries a run path: $(cat "$work/runpath.txt")"
  fi
  local needed path
  for needed in $(sed -n 's/.*(NEEDED).*Shared library: \[\(.*\)\]/\1/p' <<<"$dynamic"); do
    if [[ "$needed" == "$stand_in" ]]; then
      [[ -e "$prefix/$libdir/$stand_in" ]] || fail "$lib needs $stand_in, which is not installed"
      continue
    fi
    path="$(LD_LIBRARY_PATH="$prefix/$libdir" ldd "$file" | awk -v n="$needed" '$1 == n { print $3 }')"
    if [[ -z "$path" || "$path" == "not" ]]; then
      fail "$lib needs $needed, which is not found"
    elif ! debian_package_of "$path" >/dev/null; then
      fail "$lib needs $needed ($path), which no Debian package holds"
    fi
  done
}

check_symbols() {
  local lib="$1"
  awk -v lib="$lib" '$1 == lib { $1 = ""; $2 = ""; sub(/^  /, ""); print }' "$here/exported_symbols.txt" |
    LC_ALL=C sort -u >"$work/allowed.txt"
  awk -v lib="$lib" '$1 == lib && $2 == "required" { $1 = ""; $2 = ""; sub(/^  /, ""); print }' \
    "$here/exported_symbols.txt" | LC_ALL=C sort -u >"$work/required.txt"
  nm -DC --defined-only --format=posix "$prefix/$libdir/$lib" | sed 's/ [A-Za-z] [0-9a-f]*\( [0-9a-f]*\)\?$//' |
    LC_ALL=C sort -u >"$work/exported.txt"
  local extra missing
  extra="$(LC_ALL=C comm -23 "$work/exported.txt" "$work/allowed.txt")"
  missing="$(LC_ALL=C comm -13 "$work/exported.txt" "$work/required.txt")"
  if [[ -n "$extra" ]]; then
    fail "$lib exports $(wc -l <<<"$extra") symbols outside its allowed list, for example:"
    head -n 20 <<<"$extra" >&2
  fi
  [[ -z "$missing" ]] || fail "$lib does not export: $missing"
}

# libZorviWhiteboard takes the platform's functions from the stand-in library: a copy of its own
# would hold other process-wide state than the one a host drives through the test controls.
check_no_stand_in_copy() {
  local copies
  copies="$(nm --defined-only "$prefix/$libdir/libZorviWhiteboard.so" | grep -c ' OH_')"
  ((copies == 0)) || fail "libZorviWhiteboard.so defines $copies platform (OH_) symbols of its own"
}

# A dependency of a public header may be in the installed tree or belong to the compiler's and the
# C library's own headers (the Debian packages of libc, libstdc++, gcc and the kernel headers);
# a header of any other library (EGL, zlib, ...) is refused.
declare -A header_owner
standard_header() {
  [[ "$1" == "$prefix"/include/* ]] && return 0
  if [[ -z "${header_owner[$1]+set}" ]]; then
    header_owner[$1]="$(dpkg -S "$1" 2>/dev/null | cut -d: -f1 | head -n 1)"
  fi
  [[ "${header_owner[$1]}" =~ ^(libc6-dev|libstdc\+\+-[0-9]+-dev|libgcc-[0-9]+-dev|linux-libc-dev|gcc-[0-9]+)$ ]]
}

check_headers() {
  local header name dep
  for header in "$prefix"/include/*/*.h; do
    name="${header#"$prefix"/include/}"
    if ! echo "#include <$name>" | "$cxx" -std=c++17 -Wall -Wextra -Werror -pedantic -fsyntax-only \
        -I"$prefix/include" -x c++ - 2>"$work/header.txt"; then
      fail "$name does not compile alone as C++17:"
      cat "$work/header.txt" >&2
      continue
    fi
    echo "#include <$name>" | "$cxx" -std=c++17 -M -I"$prefix/include" -x c++ - |
      sed 's/^[^:]*://; s/\\$//' | tr ' ' '\n' | sed '/^$/d' >"$work/deps.txt"
    while read -r dep; do
      standard_header "$(realpath -s "$dep")" || standard_header "$(readlink -f "$dep")" || fail "$name includes $dep"
    done <"$work/deps.txt"
  done
}

# run_consumer <how> <program>
run_consumer() {
  local logs="$work/logs-$1"
  mkdir -p "$logs"
  if ! LD_LIBRARY_PATH="$prefix/$libdir" "$2" "$logs" >"$work/run-$1.txt" 2>"$work/run-$1.err"; then
    fail "the consumer built through $1 failed:"
    cat "$work/run-$1.txt" "$work/run-$1.err" >&2
  elif ! head -n 1 "$work/run-$1.txt" | grep -qx '1.5.5+886.0'; then
    fail "the consumer built through $1 printed no SDK version: $(head -n 1 "$work/run-$1.txt")"
  fi
}

# The installed libraries stand where the system's would: the dynamic linker and the link editor
# find libZorviWhiteboard's own dependency there through LD_LIBRARY_PATH.
build_consumer_with_cmake() {
  local out="$work/cmake-consumer"
  if ! LD_LIBRARY_PATH="$prefix/$libdir" cmake -S "$here/consumer" -B "$out" -G Ninja \
      -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_FLAGS="$flags" \
      -DCMAKE_EXE_LINKER_FLAGS="$flags" >"$work/cmake-consumer.log" 2>&1 ||
     ! LD_LIBRARY_PATH="$prefix/$libdir" cmake --build "$out" >>"$work/cmake-consumer.log" 2>&1; then
    fail "the consumer does not build through find_package:"
    cat "$work/cmake-consumer.log" >&2
    return
  fi
  run_consumer find_package "$out/consumer"
}

build_consumer_with_pkg_config() {
  local pc
  if ! pc="$(PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig" pkg-config --cflags --libs zorviwhiteboard fennobeauty)"; then
    fail "pkg-config does not know zorviwhiteboard and fennobeauty"
    return
  fi
  # shellcheck disable=SC2086 # the flags are separate words
  if ! LD_LIBRARY_PATH="$prefix/$libdir" "$cxx" -std=c++17 $flags "$here/consumer/ConsumerMain.cpp" $pc \
      -o "$work/pkg-config-consumer" >"$work/pkg-config-consumer.log" 2>&1; then
    fail "the consumer does not build through pkg-config ($pc):"
    cat "$work/pkg-config-consumer.log" >&2
    return
  fi
  run_consumer pkg-config "$work/pkg-config-consumer"
}

check_installed_files
check_version_files
for lib in libZorviWhiteboard.so libFennoBeauty.so; do
  check_dynamic_section "$lib"
  check_symbols "$lib"
done
check_dynamic_section libZorviPlatform.so.0
check_no_stand_in_copy
check_headers
build_consumer_with_cmake
build_consumer_with_pkg_config

if ((failures > 0)); then
  echo "install_consumer: $failures checks failed" >&2
  exit 1
fi
echo "install_consumer: every check holds"
