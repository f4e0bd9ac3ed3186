#!/usr/bin/env bash
# The robot library as a student uses it: the three packages unpacked into a
# fresh root, every public header compiled alone, every lesson built out of
# tree against that root only (with CMake's find_package and with
# pkg-config), run without a display, and its picture compared with the one
# the project's own build of the lesson draws.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$PWD/build
ls "$build"/librobot1_*.deb "$build"/librobot-dev_*.deb > /dev/null ||
  { echo "no library packages: run scripts/package-check.sh first"; exit 1; }
root=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$root" "$work"' EXIT
for deb in "$build"/robot_*.deb "$build"/librobot1_*.deb "$build"/librobot-dev_*.deb; do
  dpkg -x "$deb" "$root"
done
lib=$root/usr/lib/$(gcc -print-multiarch)
lessons=$root/usr/share/doc/librobot-dev/examples
export PKG_CONFIG_PATH=$lib/pkgconfig
export CMAKE_PREFIX_PATH=$root/usr
# Nothing of the build tree may be found: no display, no Qt platform chosen.
headless=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)

# Only what the headers declare leaves the library.
public='^(TRobot|TRobotWindow|TSurface|TCanvas|TImage|TForm|TApplication|PaceClock|Exception|EInOutError|EInvalidOp|EOverflow)::|^(vtable|typeinfo|typeinfo name) for |thunk to (TImage|TForm)::|^(MYIMAGE|Application|SETIMAGE|bindSurface|requireRobotSurface|setSurfaceFinder|findSurface|Halt|showInformationBox|showWarningBox|boxTitle|errorReportText|showErrorBox|reportError)\b|^ROBOT_1$'
others=$(nm -D --defined-only "$lib/librobot.so.1" | awk '{ $1 = ""; $2 = ""; sub(/^  /, ""); print }' |
  c++filt | sed 's/@@ROBOT_1$//' | grep -Ev "$public" || true)
[ -z "$others" ] || { echo "librobot.so.1 exports more than its headers declare:"; echo "$others"; exit 1; }
readelf -d "$lib/librobot.so.1" | grep -q 'SONAME.*\[librobot\.so\.1\]' || { echo "no SONAME librobot.so.1"; exit 1; }

# Each header compiles alone, with nothing but Qt's development files.
for header in "$root"/usr/include/robot/*.h; do
  echo "#include <robot/$(basename "$header")>" |
    g++ -fsyntax-only -x c++ - $(pkg-config --cflags robot) ||
    { echo "robot/$(basename "$header") does not compile alone"; exit 1; }
done

# Without C++20 robot.h stops at once and says what to write.
if echo "#include <robot/robot.h>" | g++ -std=c++17 -fsyntax-only -x c++ - \
     $(pkg-config --cflags robot | sed 's/-std=c++20//') 2> "$work/err"; then
  echo "robot.h compiled as C++17"; exit 1
fi
grep -q "robot.h potrebuje C++20: prekladajte s -std=c++20" "$work/err" ||
  { cat "$work/err"; exit 1; }
[ "$(grep -c 'error:' "$work/err")" -eq 1 ] || { echo "more than robot.h's own error:"; cat "$work/err"; exit 1; }
# The -dev package brings what its documented build needs.
needs=$(dpkg-deb -f "$build"/librobot-dev_*.deb Depends Recommends)
for need in 'g++ | c++-compiler' 'pkgconf | pkg-config' 'Recommends: cmake'; do
  grep -qF "$need" <<< "$needs" || { echo "librobot-dev does not ask for $need"; exit 1; }
done

# The lessons, out of tree, both ways.
cmake -S "$lessons" -B "$work/cmake" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$work/cmake" -j"$(nproc)" > /dev/null
mkdir "$work/pc" "$work/pictures"
for source in "$lessons"/*.cpp; do
  name=$(basename "$source" .cpp)
  g++ -O2 "$source" -o "$work/pc/$name" $(pkg-config --cflags --libs robot)
done
echo "ldd $work/pc/01_stvorec_a_hviezda:"
LD_LIBRARY_PATH=$lib ldd "$work/pc/01_stvorec_a_hviezda" | grep -E 'librobot|libQt6Widgets'
LD_LIBRARY_PATH=$lib ldd "$work/pc/01_stvorec_a_hviezda" | grep -q "librobot.so.1 => $lib/" ||
  { echo "the lesson does not use the unpacked library"; exit 1; }

for source in "$lessons"/*.cpp; do
  name=$(basename "$source" .cpp)
  if [ "$name" = 10_vlastne_okno ]; then
    # A program with windows of its own: without a display it says so.
    if LD_LIBRARY_PATH=$lib "${headless[@]}" "$work/pc/$name" 2> "$work/err"; then
      echo "$name ran without a display"; exit 1
    fi
    grep -q "$name: okno potrebuje pracovnú plochu" "$work/err" || { cat "$work/err"; exit 1; }
    continue
  fi
  "${headless[@]}" ROBOT_OUTPUT="$work/pictures/$name.png" "$build/lessons/$name"
  for way in cmake pc; do
    LD_LIBRARY_PATH=$lib "${headless[@]}" ROBOT_OUTPUT="$work/$way-$name.png" "$work/$way/$name"
    cmp -s "$work/$way-$name.png" "$work/pictures/$name.png" ||
      { echo "$name built with $way draws another picture"; exit 1; }
  done
done
echo "Every lesson built out of tree with find_package and with pkg-config draws its picture."
