#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need, when any is missing;
# a tool that needs more names its own packages as arguments.
set -euo pipefail
packages=(
  cmake g++ make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libgl-dev libgl1-mesa-dri
  libenet-dev libcurl4-openssl-dev libtomcrypt-dev libfreetype-dev libpng-dev libjpeg-dev zlib1g-dev
  libcairo2-dev librsvg2-dev fonts-dejavu-core xvfb xauth libxtst6
  stun-server  # the STUN tests run a real server on the loopback network
  clang libclang-rt-14-dev  # the fuzz targets: libFuzzer and the sanitizers for clang
  xdg-utils  # the rules document and web pages open in the desktop's own viewer
  xfonts-base  # the fonts the message boxes are drawn with on X11
  openssl  # the update tests' https server and its throwaway certificate
  "$@"
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
