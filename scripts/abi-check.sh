#!/usr/bin/env bash
# The robot library's ABI against the one recorded for its release: a
# program built against librobot.so.2 must run on every later 2.x. Builds
# the library with debug information (build-abi/), dumps its ABI from its
# public headers (abi-dumper) and compares it with the recorded dump
# (abi-compliance-checker). Appending a virtual operation to a class a
# program may derive from (TRobot) breaks such programs too, which the
# checker takes for safe in a class the library itself never derives: the
# public classes' sizes and virtual tables are compared as well.
#   scripts/abi-check.sh            compare, and fail on any break
#   scripts/abi-check.sh --record   record the ABI of this version
set -euo pipefail
cd "$(dirname "$0")/.."
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
for p in abi-dumper abi-compliance-checker; do
  command -v "$p" > /dev/null || { $sudo apt-get install -y -qq --no-install-recommends "$p" > /dev/null; }
done
version=$(sed -n 's/^project(robot VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
major=${version%%.*}
recorded=library/abi/robot-$major.dump.gz
layout=library/abi/robot-$major.layout
cmake -S . -B build-abi -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS=-g -Og" \
  -DROBOT_BUILD_TESTS=OFF -DROBOT_BUILD_BENCH=OFF > /dev/null
cmake --build build-abi -j"$(nproc)" --target robotlib > /dev/null
library=$(readlink -f build-abi/lib/librobot.so.$major)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
abi-dumper "$library" -o "$work/now.dump" -lver "$version" \
  -public-headers "$PWD/library/include/robot" > "$work/dumper.log" 2>&1 ||
  { cat "$work/dumper.log"; exit 1; }

# The sizes a program's objects and derived classes bake in.
cat > "$work/sizes.cpp" <<'CPP'
#include <robot/forms.h>
#include <robot/robot.h>
#include <cstdio>
int main() {
    std::printf("sizeof TRobot %zu\nsizeof TRobotWindow %zu\nsizeof TImage %zu\n"
                "sizeof TForm %zu\nsizeof TApplication %zu\nsizeof PaceClock %zu\n",
                sizeof(TRobot), sizeof(TRobotWindow), sizeof(TImage), sizeof(TForm),
                sizeof(TApplication), sizeof(PaceClock));
}
CPP
g++ -std=c++20 "$work/sizes.cpp" -o "$work/sizes" -Ilibrary/include $(pkg-config --cflags Qt6Widgets) \
  -fPIC -L"$(dirname "$library")" -lrobot $(pkg-config --libs Qt6Widgets)
{
  LD_LIBRARY_PATH=$(dirname "$library") "$work/sizes"
  nm -DC -S --defined-only "$library" | grep ' vtable for ' |
    while read -r _ size _ name; do echo "${name%@@*} $((16#$size))"; done | sort
} > "$work/now.layout"

if [ "${1:-}" = --record ]; then
  gzip -9n < "$work/now.dump" > "$recorded"
  cp "$work/now.layout" "$layout"
  echo "recorded the ABI of $version in $recorded and $layout"
  exit 0
fi
[ -f "$recorded" ] || { echo "no ABI recorded for librobot.so.$major"; exit 1; }
gunzip < "$recorded" > "$work/recorded.dump"
if ! abi-compliance-checker -l robot -old "$work/recorded.dump" -new "$work/now.dump" \
    -report-path "$work/report.html" > "$work/checker.log" 2>&1; then
  cat "$work/checker.log"
  python3 -c "import html,re,sys; print(re.sub(r'\n\s*\n+', '\n', html.unescape(re.sub('<[^>]+>', ' ', open(sys.argv[1]).read()))))" \
    "$work/report.html" | grep -A30 -i 'problems' | head -60
  echo "librobot.so.$major $version breaks programs built against the recorded ABI"
  exit 1
fi
grep -E 'compatibility' "$work/checker.log"
if ! diff -u "$layout" "$work/now.layout"; then
  echo "librobot.so.$major $version changes the size or the virtual table of a public class"
  exit 1
fi
echo "The ABI of librobot.so.$major $version keeps every program built against the recorded one."
