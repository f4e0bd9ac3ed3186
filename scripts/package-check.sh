#!/usr/bin/env bash
# Builds the Debian packages from build/ (robot, librobot2, librobot-dev),
# unpacks the programs' into a fresh root and uses them from there; checks
# the launcher and the AppStream file. scripts/library-check.sh uses the
# library's.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --with-package
app=io.github.robotkresli.Robot

# A plain install into a prefix holds the same files.
prefix=$(mktemp -d)
root=$(mktemp -d)
trap 'rm -rf "$prefix" "$root"' EXIT
cmake --install build --prefix "$prefix" > /dev/null
for f in bin/robot bin/robot-render bin/robot-lsystem bin/robot-grade share/applications/$app.desktop \
         share/metainfo/$app.metainfo.xml share/man/man1/robot.1.gz share/man/man1/robot-render.1.gz \
         share/man/man1/robot-lsystem.1.gz share/man/man1/robot-grade.1.gz share/doc/robot/changelog.gz \
         share/robot/examples/ZAda.txt \
         include/robot/robot.h share/man/man3/TRobot.3.gz share/doc/librobot-dev/examples/01_stvorec_a_hviezda.cpp; do
  test -f "$prefix/$f" || { echo "cmake --install left out $f"; exit 1; }
done
for size in 16 32 48 64 128 256; do
  test -f "$prefix/share/icons/hicolor/${size}x${size}/apps/$app.png" ||
    { echo "no ${size}x${size} icon"; exit 1; }
done

rm -f build/*.deb
(cd build && cpack -G DEB > /dev/null)
deb=$(ls build/robot_*.deb)
debs=(build/robot_*.deb build/librobot2_*.deb build/librobot-dev_*.deb)
ls "${debs[@]}" > /dev/null
dpkg-deb -c build/librobot2_*.deb | grep -q "usr/lib/$(gcc -print-multiarch)/librobot\.so\.2 " ||
  { echo "librobot.so.2 is not in the architecture's library folder"; exit 1; }
test -n "$(ls "$prefix"/lib*/librobot.so.2 "$prefix"/lib/*/librobot.so.2 2> /dev/null)" ||
  { echo "cmake --install left out librobot.so.2"; exit 1; }
dpkg-deb -f "$deb" Depends
dpkg-deb -f "$deb" Depends | grep -q libqt6printsupport6 || { echo "no print support in Depends"; exit 1; }
dpkg-deb -f "$deb" Depends | grep -q libgif7 || { echo "no giflib in Depends"; exit 1; }
# Debian's own checks: no error and no warning.
lintian --fail-on error,warning "${debs[@]}" 2>&1 | grep -v '^running with root privileges' || true
lintian --fail-on error,warning "${debs[@]}" > /dev/null 2>&1 || { echo "lintian reports errors or warnings"; exit 1; }
dpkg -x "$deb" "$root"
"$root/usr/bin/robot-render" --version
"$root/usr/bin/robot-lsystem" --version
"$root/usr/bin/robot-grade" --version
# robot-grade's needs, for the programs it builds.
dpkg-deb -f "$deb" Recommends | grep -q 'g++ | c++-compiler, librobot-dev' ||
  { echo "robot does not recommend what robot-grade builds with"; exit 1; }
"$root/usr/bin/robot" --version
help=$("$root/usr/bin/robot" --help)
grep -q /usr/share/robot/examples <<< "$help" || { echo "robot --help does not name the examples"; exit 1; }
grep -q '^Exec=robot %f$' "$root/usr/share/applications/$app.desktop"
grep -q '^MimeType=text/plain;$' "$root/usr/share/applications/$app.desktop"
# From the launcher the first click draws the installed rosette.
grep -q '^Path=/usr/share/robot/examples$' "$root/usr/share/applications/$app.desktop" ||
  { echo "the launcher does not start in the examples"; exit 1; }
grep -q "^Path=$prefix/share/robot/examples\$" "$prefix/share/applications/$app.desktop" ||
  { echo "an install into a prefix starts elsewhere"; exit 1; }
"$root/usr/bin/robot-render" "$root/usr/share/robot/examples/ZAda.txt" -o "$root/ZAda.png"
test -s "$root/ZAda.png"
desktop-file-validate "$root/usr/share/applications/$app.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app.metainfo.xml"
for d in "${debs[@]}"; do
  echo "$(basename "$d") installs:"
  dpkg-deb -c "$d" | awk '{ print $6 }' | grep -v '/$' | sed 's|^\./||'
done
