#!/usr/bin/env bash
# Sets up what is missing, builds, and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh dev
ctest --test-dir build --output-on-failure -j "$(nproc)" "$@"
