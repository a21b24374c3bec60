# Shared set-up for ./play and ./run-tests: installs the Debian packages the build needs when any is
# missing, then configures the build folder. Sourced, not run.

RW_PACKAGES="cmake ninja-build g++ pkg-config libsdl2-dev libx11-dev libgl-dev libgl1-mesa-dri libopenal-dev
  libopenal1 libvorbis-dev libstb-dev libopenjp2-7-dev libgif-dev libinih-dev angelscript-dev
  libfreetype-dev libcairo2-dev fonts-dejavu-core googletest libgtest-dev libgmock-dev
  libbenchmark-dev xvfb xauth libxtst-dev openbox clang-14 libclang-rt-14-dev clang-format clang-tidy
  libfluidsynth-dev fluid-soundfont-gm"

rw_install_packages() {
  local missing=""
  for p in $RW_PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing="$missing $p"
    fi
  done
  [ -z "$missing" ] && return 0
  echo "Installing missing packages:$missing"
  local sudo=""
  if [ "$(id -u)" != "0" ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo="sudo"
    else
      echo "These packages are missing and this user cannot install them:$missing" >&2
      return 1
    fi
  fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq || return 1
  # shellcheck disable=SC2086
  $sudo apt-get install -y -qq --no-install-recommends $missing || return 1
}

# rw_configure <build folder> [cmake options...]
rw_configure() {
  local dir="$1"
  shift
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S "$RW_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" || return 1
  fi
}
