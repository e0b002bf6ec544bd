#!/usr/bin/env bash
# Installs the Debian packages the given preset needs (only those missing), then configures and
# builds it (default: dev, the game with its tests and benchmarks). `play` builds only the game.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=packages.sh
. scripts/packages.sh

preset="${1:-dev}"
case "$preset" in
  play | release) ensure_packages "${play_packages[@]}" ;;
  dev | asan) ensure_packages "${play_packages[@]}" "${test_packages[@]}" ;;
  libcxx) ensure_packages "${play_packages[@]}" "${clang_packages[@]}" ;;
  fuzz) ensure_packages "${play_packages[@]}" "${clang_packages[@]}" ;;
  *) echo "setup: unknown preset '$preset' (play, dev, asan, release, libcxx, fuzz)" >&2; exit 2 ;;
esac

case "$preset" in
  dev | play) dir=build ;;
  *) dir="build-$preset" ;;
esac
# Playing in a tree already set up for the tests builds just the game, without turning the tests off.
if [ "$preset" = play ] && grep -qs '^GRUMKIN_TESTS:BOOL=ON' "$dir/CMakeCache.txt"; then
  exec cmake --build "$dir" --target grumkin
fi
configure_preset "$preset" || exit 1
case "$preset" in
  fuzz) cmake --build "$dir" --target grumkin_fuzz ;;
  *) cmake --build "$dir" ;;
esac
