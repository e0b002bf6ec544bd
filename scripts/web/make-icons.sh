#!/usr/bin/env bash
# Writes web/icon-192.png and web/icon-512.png from web/icon.svg with headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/../.."
profile="$(mktemp -d)"
trap 'rm -rf "$profile"' EXIT
sandbox=()
[ "$(id -u)" -eq 0 ] && sandbox=(--no-sandbox)
for size in 192 512; do
  cat >"$profile/icon.html" <<HTML
<html><body style="margin:0"><img src="file://$PWD/web/icon.svg" width="$size" height="$size"></body></html>
HTML
  chromium --headless --disable-gpu --no-first-run --disable-background-networking --disable-component-update \
    --disable-sync "${sandbox[@]}" --user-data-dir="$profile/data" --hide-scrollbars \
    --window-size="$size,$size" --screenshot="$PWD/web/icon-$size.png" "file://$profile/icon.html" 2>/dev/null
done
