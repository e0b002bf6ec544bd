# Sourced by the set-up scripts: the Debian packages each kind of build needs, the one function that
# installs those missing (through sudo when not root, waiting for another apt-get to finish), and the
# one that configures a preset showing its warnings.

# Building and playing the game.
play_packages=(
  build-essential cmake ninja-build pkg-config
  libsqlite3-dev libfribidi-dev libcurl4-openssl-dev
  libsdl2-dev libsdl2-ttf-dev zlib1g-dev libstb-dev libfontconfig-dev fonts-dejavu-core
  libx11-dev
)
# The test suite and the benchmarks, on top of playing; an X server and a window manager for the
# fullscreen tests, which skip without them.
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev xvfb openbox)
# The core with clang and libc++ (the browser build's C++ library), and the fuzz targets.
clang_packages=(clang-14 libc++-14-dev libc++abi-14-dev libclang-rt-14-dev)
# The browser build's libraries, built from Debian's sources (scripts/web/build-deps.sh): emscripten,
# the unpacker of source packages, the build systems, and tclsh (SQLite's amalgamation is generated
# by Tcl scripts).
web_deps_packages=(emscripten dpkg-dev cmake ninja-build make tcl build-essential debian-archive-keyring)
# The browser build itself: its fonts cut down and its files packed (scripts/web/build.sh).
web_build_packages=(python3-fonttools fonts-dejavu-core gzip brotli)
# Its tests (scripts/web/test.sh): headless Chromium, Node, and googletest's sources, from which the
# backends' tests are built for WebAssembly.
web_test_packages=(chromium nodejs googletest)

# Configures `preset` with its progress lines dropped and its warnings (an optional library not
# found, ...) shown; everything when it fails.
configure_preset() {
  local log status=0
  log="$(mktemp)"
  cmake --preset "$@" >"$log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    cat "$log" >&2
  else
    grep -v -e '^-- ' -e '^Preset CMake variables:' -e '^  [A-Za-z_]*[:=]' -e '^$' "$log" >&2 || true
  fi
  rm -f "$log"
  return "$status"
}

ensure_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}" >&2
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  # Another apt-get (an unattended upgrade, a second terminal) holds the lock for a while: wait for it.
  local wait=(-o DPkg::Lock::Timeout=600)
  $sudo apt-get "${wait[@]}" update >&2
  DEBIAN_FRONTEND=noninteractive $sudo apt-get "${wait[@]}" install -y --no-install-recommends "${missing[@]}" >&2
}
