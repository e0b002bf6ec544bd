#!/usr/bin/env bash
# Builds the browser version and serves it on http://127.0.0.1:PORT/ (default 8080).
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/web/build.sh
exec node scripts/web/static-server.mjs build-web/web "${1:-8080}"
