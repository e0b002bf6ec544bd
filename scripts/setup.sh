#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (only those missing), then
# configures and builds the given preset (default: dev).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev libfribidi-dev libcurl4-openssl-dev
  libsdl2-dev libsdl2-mixer-dev
  clang-14 libc++-14-dev libc++abi-14-dev libclang-rt-14-dev
  libsdl2-dev libsdl2-ttf-dev zlib1g-dev libfontconfig-dev fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

preset="${1:-dev}"
case "$preset" in
  dev) dir=build ;;
  *) dir="build-$preset" ;;
esac
cmake --preset "$preset" >/dev/null
cmake --build "$dir"
