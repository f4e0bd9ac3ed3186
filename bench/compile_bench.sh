#!/usr/bin/env bash
# How long a student's five-line square takes to compile against the
# public headers, next to a five-line program that includes <vector> and
# <string> alone; both compiled in turn, the same number of times, in one
# run, so that the machine's load falls on both alike.
#
#   bench/compile_bench.sh [ROUNDS] [INCLUDE_DIR]
#
# INCLUDE_DIR is the headers' folder (default: the source tree's; give
# /usr/include to measure the installed librobot-dev). CXX and CXXFLAGS are
# the compiler and any further flags (an older version's include paths).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-10}
include=${2:-$here/library/include}
compiler=${CXX:-c++}
read -r -a flags <<< "${CXXFLAGS:-}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/square.cpp" <<'CPP'
#include <robot/robot.h>
int main(int argc, char** argv) {
    TRobotWindow window(argc, argv);
    TRobot r;
    for (int i = 0; i < 4; ++i) r.FD(100), r.RT(90);
    return window.Run();
}
CPP
cat > "$work/plain.cpp" <<'CPP'
#include <string>
#include <vector>
int main() {
    std::vector<std::string> sides(4, "side");
    std::string path;
    for (const std::string& side : sides) path += side;
    return int(path.size()) - 16;
}
CPP

# Milliseconds of one compile to an object file.
compile() {
    local start end
    start=$(date +%s%N)
    "$compiler" -std=c++20 -O0 "${flags[@]}" -I"$include" -c "$work/$1.cpp" -o "$work/$1.o"
    end=$(date +%s%N)
    echo $(((end - start) / 1000000))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

compile square > /dev/null # warms the file cache for both
compile plain > /dev/null
: > "$work/square.ms"
: > "$work/plain.ms"
for ((i = 0; i < rounds; ++i)); do
    compile square >> "$work/square.ms"
    compile plain >> "$work/plain.ms"
done
square=$(median < "$work/square.ms")
plain=$(median < "$work/plain.ms")
lines=$("$compiler" -std=c++20 "${flags[@]}" -I"$include" -E "$work/square.cpp" | wc -l)
echo "square with <robot/robot.h>: $square ms (median of $rounds; $lines preprocessed lines)"
echo "<vector> and <string> alone: $plain ms"
awk -v s="$square" -v p="$plain" 'BEGIN { printf "ratio: %.2f\n", s / p }'
