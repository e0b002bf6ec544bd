# Sourced by the set-up scripts: the Debian packages each kind of build needs, and the one function
# that installs those missing (through sudo when not root, waiting for another apt-get to finish).

# Building and playing the game.
play_packages=(
  build-essential cmake ninja-build pkg-config
  libsqlite3-dev libfribidi-dev libcurl4-openssl-dev
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev zlib1g-dev libstb-dev libfontconfig-dev fonts-dejavu-core
)
# The test suite and the benchmarks, on top of playing.
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev)
# The core with clang and libc++ (the browser build's C++ library), and the fuzz targets.
clang_packages=(clang-14 libc++-14-dev libc++abi-14-dev libclang-rt-14-dev)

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
