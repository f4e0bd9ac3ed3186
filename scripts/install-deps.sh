#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the window need,
# but only those that are missing, so a prepared machine pays nothing.
set -euo pipefail

packages=(cmake g++ googletest libgtest-dev qt6-base-dev qt6-base-dev-tools
          libgl-dev fonts-dejavu-core xvfb xdotool imagemagick xclip python3
          librsvg2-bin)
if [ "${1:-}" = "--with-fuzz" ]; then
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
