#!/usr/bin/env bash
# The robot library as a student uses it: the three packages unpacked into a
# fresh root; only the public API exported, under SONAME 2; every public
# header compiled alone (robot.h with nothing but the C++ library, forms.h
# with Qt's development files); every lesson built out of tree against that
# root only (with CMake's find_package and with pkg-config), run without a
# display, and its picture compared byte for byte with the one the lesson
# drew before the library's 2.0 (tests/library/lessons/pictures).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$PWD/build
ls "$build"/librobot2_*.deb "$build"/librobot-dev_*.deb > /dev/null ||
  { echo "no library packages: run scripts/package-check.sh first"; exit 1; }
root=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$root" "$work"' EXIT
for deb in "$build"/robot_*.deb "$build"/librobot2_*.deb "$build"/librobot-dev_*.deb; do
  dpkg -x "$deb" "$root"
done
lib=$root/usr/lib/$(gcc -print-multiarch)
lessons=$root/usr/share/doc/librobot-dev/examples
export PKG_CONFIG_PATH=$lib/pkgconfig
export CMAKE_PREFIX_PATH=$root/usr
# Nothing of the build tree may be found: no display, no Qt platform chosen.
headless=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)

# Only what the headers declare leaves the library.
public='^(TRobot|TRobotWindow|TImage|TForm|TApplication|PaceClock|Exception|EInOutError|EInvalidOp|EOverflow)::|^(vtable|typeinfo|typeinfo name) for |thunk to (TImage|TForm)::|^(MYIMAGE|Application|SETIMAGE)\b|^ROBOT_2$'
others=$(nm -D --defined-only "$lib/librobot.so.2" | awk '{ $1 = ""; $2 = ""; sub(/^  /, ""); print }' |
  c++filt | sed 's/@@ROBOT_2$//' | grep -Ev "$public" || true)
[ -z "$others" ] || { echo "librobot.so.2 exports more than its headers declare:"; echo "$others"; exit 1; }
readelf -d "$lib/librobot.so.2" | grep -q 'SONAME.*\[librobot\.so\.2\]' || { echo "no SONAME librobot.so.2"; exit 1; }
# Nothing of the command file's pass, the calibration, the L-system or the
# rules dialog is in it.
if nm -D "$lib/librobot.so.2" | c++filt | grep -Ei 'calibrat|lsystem|rulesdialog|drawingpass|TForm1'; then
  echo "librobot.so.2 holds the window's pass"; exit 1
fi

# Each header compiles alone: robot.h and its parts with the C++ library
# alone, forms.h with Qt's development files.
for header in "$root"/usr/include/robot/*.h; do
  name=$(basename "$header")
  flags=$(pkg-config --cflags robot)
  [ "$name" = forms.h ] && flags=$(pkg-config --cflags robot-forms)
  echo "#include <robot/$name>" | g++ -fsyntax-only -x c++ - $flags ||
    { echo "robot/$name does not compile alone"; exit 1; }
done
# robot.h reads no toolkit header.
echo "#include <robot/robot.h>" | g++ -E -x c++ - $(pkg-config --cflags robot) |
  grep -q '^# [0-9]* ".*/Qt' && { echo "robot.h reads a Qt header"; exit 1; }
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
for need in 'librobot2 (= ' 'g++ | c++-compiler' 'pkgconf | pkg-config' 'Recommends: cmake'; do
  grep -qF "$need" <<< "$needs" || { echo "librobot-dev does not ask for $need"; exit 1; }
done

# The lessons, out of tree, both ways.
cmake -S "$lessons" -B "$work/cmake" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$work/cmake" -j"$(nproc)" > /dev/null
mkdir "$work/pc"
for source in "$lessons"/*.cpp; do
  name=$(basename "$source" .cpp)
  package=robot
  grep -q '#include <robot/forms.h>' "$source" && package=robot-forms
  g++ -O2 "$source" -o "$work/pc/$name" $(pkg-config --cflags --libs $package)
done
echo "ldd $work/pc/01_stvorec_a_hviezda:"
LD_LIBRARY_PATH=$lib ldd "$work/pc/01_stvorec_a_hviezda" | grep -E 'librobot|libQt6Widgets'
LD_LIBRARY_PATH=$lib ldd "$work/pc/01_stvorec_a_hviezda" | grep -q "librobot.so.2 => $lib/" ||
  { echo "the lesson does not use the unpacked library"; exit 1; }

pictures=$PWD/tests/library/lessons/pictures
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
  # A listening lesson replays the session it ships with.
  session=()
  [ -f "$lessons/$name.events" ] && session=(ROBOT_EVENTS="$lessons/$name.events")
  for way in cmake pc; do
    LD_LIBRARY_PATH=$lib "${headless[@]}" "${session[@]}" ROBOT_OUTPUT="$work/$way-$name.png" "$work/$way/$name"
    cmp -s "$work/$way-$name.png" "$pictures/$name.png" ||
      { echo "$name built with $way draws another picture than it did"; exit 1; }
  done
done
echo "Every lesson built out of tree with find_package and with pkg-config draws its picture."

# robot-grade from the packages grades a few of a class's programs, built
# against the packaged library as a teacher's would be.
reference=$PWD/tests/grade/vzor.cpp
class=$PWD/tests/grade/trieda
mkdir "$work/grade"
(cd "$work/grade" && LD_LIBRARY_PATH=$lib "${headless[@]}" "$root/usr/bin/robot-grade" \
  --reference "$reference" --time 3 "$class/spravna.cpp" "$class/posunuta.cpp" \
  "$class/zly_uhol.cpp" "$class/bez_run.cpp" > /dev/null) ||
  { echo "robot-grade from the packages failed"; exit 1; }
for expected in '"spravna.cpp",match,' '"posunuta.cpp",match,' '"zly_uhol.cpp",differs,' \
    '"bez_run.cpp",no-run,'; do
  grep -qF "$expected" "$work/grade/hodnotenie.csv" ||
    { echo "robot-grade from the packages: no $expected"; cat "$work/grade/hodnotenie.csv"; exit 1; }
done
echo "robot-grade from the packages grades a class against the packaged library."

# With every package of the project installed, the project's own layers
# still see only what they may: no include of theirs reaches an installed
# header. The packages are taken away again, however the probes end.
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
if [ -z "$sudo" ] || command -v sudo > /dev/null; then
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "$build"/robot_*.deb "$build"/librobot2_*.deb "$build"/librobot-dev_*.deb > /dev/null
  probes=0
  (cd "$build" && ctest -R '^layering_' --output-on-failure) || probes=1
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq robot librobot2 librobot-dev > /dev/null
  [ "$probes" = 0 ] || { echo "with the packages installed a layer sees what it may not"; exit 1; }
  echo "With the packages installed every layer still sees only what it may."
fi
