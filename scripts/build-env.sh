# Sourced by the build scripts (test, demo, bench, fuzz): installs what is missing and sets the
# compiler cache and EGL environment every build and run here shares. Expects $root, the checkout.
bash "$root/scripts/setup.sh"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/zorvi-ccache}"
# Paths relative to the checkout, so clones and worktrees share cache entries.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
export EGL_PLATFORM=surfaceless
