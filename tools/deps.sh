#!/usr/bin/env bash
# Makes sure the Debian packages the build, the tests and the tools need are installed: installs them
# when run as root, otherwise prints the one command that does. `--list` prints the list, one a line:
# tools/check_programs.py holds every program the tests and tools start against it.
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config libsdl2-dev libsdl2-ttf-dev libgles-dev libbullet-dev
          libopenal-dev zlib1g-dev nlohmann-json3-dev libfmt-dev libcli11-dev libstb-dev libpng-dev libtweeny-dev
          libphysfs-dev
          fonts-dejavu-core libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
          libgl1-mesa-dri libegl-mesa0 libegl1 libgl1 libgles2 libopenal1 clang-format python3 xvfb xdotool
          util-linux mount imagemagick)
if [[ ${1:-} == --list ]]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing packages. Run:"
  echo "  sudo apt-get install -y ${missing[*]}"
  exit 1
fi
