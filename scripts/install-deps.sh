#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the window need,
# but only those that are missing, so a prepared machine pays nothing.
#   --window       only what building and opening the window needs
#   --with-fuzz    also clang for the fuzz targets
#   --with-package also what checks the Debian package
set -euo pipefail

window=(cmake g++ qt6-base-dev libgl-dev libgif-dev libimagequant-dev pkgconf fonts-dejavu-core
        qt6-translations-l10n)
packages=("${window[@]}" googletest libgtest-dev qt6-base-dev-tools xvfb xdotool imagemagick
          xclip python3 librsvg2-bin openbox x11-utils poppler-utils locales
          python3-pyatspi at-spi2-core dbus-daemon dbus-bin weston qt6-wayland doxygen)
case "${1:-}" in
  --window) packages=("${window[@]}") ;;
  --with-fuzz) packages+=(clang libclang-rt-14-dev) ;;
  --with-package) packages+=(dpkg-dev desktop-file-utils appstream lintian) ;;
esac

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
