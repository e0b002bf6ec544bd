# Sourced by the browser build's scripts: the same installer as the native set-up.
# shellcheck source=../packages.sh
. "$(dirname "${BASH_SOURCE[0]}")/../packages.sh"
