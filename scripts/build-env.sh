# Sourced by the build scripts (test, demo, bench, fuzz): installs what is missing and sets the
# compiler cache and EGL environment every build and run here shares. Expects $root, the checkout.
bash "$root/scripts/setup.sh"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/zorvi-ccache}"
# Paths relative to the checkout, so clones and worktrees share cache entries.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
# The test programs compile with a precompiled header (cmake/ProjectHelpers.cmake), which ccache
# caches only with these two: no source uses __DATE__ or __TIME__, and the header defines nothing
# that a compile command sets.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros}"
export EGL_PLATFORM=surfaceless
