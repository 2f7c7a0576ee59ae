# Sourced by ./run and ./test: installs what is missing, then configures and builds.
set -euo pipefail

NELBO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
NELBO_BUILD=${NELBO_BUILD:-$NELBO_ROOT/build}
NELBO_SANITIZE=${NELBO_SANITIZE:-0}
if [ "$NELBO_SANITIZE" = 1 ]; then
  NELBO_BUILD=$NELBO_BUILD-sanitize
fi

NELBO_PACKAGES=(
  cmake ninja-build g++ lld pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-pdf-dev qt6-qpa-plugins libgl-dev fonts-dejavu-core
  libsqlite3-dev sqlite3 mdbtools mdbtools-dev libshp-dev libbenchmark-dev
  xvfb xauth
  # A real X display for the tests where keyboard focus matters: a window manager and keys
  # sent through the X server.
  openbox xdotool
  # Where the keyboard is, asked of the X server.
  libxcb1-dev
  # Independent readers that the save tests read files back with: ssconvert
  # (gnumeric, headless), xmllint and mdbtools' mdb-export.
  gnumeric libxml2-utils
)

nelbo_install_missing() {
  local missing=()
  for p in "${NELBO_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

source "$NELBO_ROOT/scripts/buildfolder.sh"

nelbo_build() {
  nelbo_own_build_folder "$NELBO_ROOT" "$NELBO_BUILD"
  local sanitize=OFF
  [ "$NELBO_SANITIZE" = 1 ] && sanitize=ON
  cmake -S "$NELBO_ROOT" -B "$NELBO_BUILD" -G Ninja -DNELBO_SANITIZE=$sanitize >/dev/null
  cmake --build "$NELBO_BUILD" --parallel "$(nproc)"
}

nelbo_install_missing
nelbo_build
