#!/usr/bin/env bash
# Builds the browser version, runs its backends' tests under Node, and plays it in headless
# Chromium with a phone's screen.
set -euo pipefail
cd "$(dirname "$0")/../.."
# shellcheck source=packages.sh
. scripts/web/packages.sh
ensure_packages "${web_test_packages[@]}"
scripts/web/build.sh
node build-web/grumkin_web_tests.js
node tests/web/static_server_test.mjs
node tests/web/store_queue_test.mjs build-web/web
node tests/web/browser_test.mjs build-web/web build-web/browser-test
node tests/web/safe_area_test.mjs build-web/web build-web/browser-test
node tests/web/ads_test.mjs build-web/web build-web/ads-test
node tests/web/page_shell_test.mjs build-web/web build-web/page-shell-test
node tests/web/stats_test.mjs build-web/web build-web/browser-test
node tests/web/scene_frames_test.mjs build-web/web
