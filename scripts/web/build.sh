#!/usr/bin/env bash
# Builds the browser version into build-web/web/ (the dependency cache first, when missing).
set -euo pipefail
cd "$(dirname "$0")/../.."
# shellcheck source=packages.sh
. scripts/web/packages.sh
ensure_packages "${web_build_packages[@]}"
prefix="$(scripts/web/build-deps.sh | tail -n 1)"
export NODE_PATH=/usr/share/nodejs
configure_preset web -DGRUMKIN_WEB_DEPS="$prefix"
cmake --build build-web -j "${GRUMKIN_WEB_JOBS:-$(nproc)}"
