#!/usr/bin/env bash
# Installs every Debian package the project builds, tests, benchmarks and fuzzes with.
# Idempotent: when everything is already installed it returns without touching apt.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ ccache pkg-config lld
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libcurl4-openssl-dev libssl-dev openssl
  libfreetype-dev libyuv-dev zlib1g-dev libstb-dev nlohmann-json3-dev libpng-dev libjpeg62-turbo-dev
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  libcairo2-dev libpoppler-glib-dev fonts-noto-cjk fonts-dejavu-core
  python3
  clang libclang-rt-14-dev
  libuv1-dev libevent-dev libasio-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
