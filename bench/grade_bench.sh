#!/usr/bin/env bash
# How long robot-grade takes over a class of 30 programs (built and run):
# the star task, 24 right or wrong stars, 2 that do not compile, 2 endless
# loops (stopped at --time 5), 1 that divides by zero and 1 without Run();
# on 2 cores (taskset, 2 jobs) and on all (one job a core), interleaved, the
# median of ROUNDS runs each.
#
#   bench/grade_bench.sh [ROUNDS] [BUILD_DIR]
#
# BUILD_DIR (default build/) holds robot-grade and the uninstalled
# pkg-config files of its library.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-3}
build=$(cd "${2:-$here/build}" && pwd)
export PKG_CONFIG_PATH=$build/pkgconfig
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/trieda"
star() { # NAME ANGLE COLOUR [BODY]
  cat > "$work/trieda/$1.cpp" <<CPP
#include <robot/robot.h>
int main(int argc, char** argv) {
    TRobotWindow okno(argc, argv);
    TRobot r(424, 250, 90);
    r.SETPC($3);
    ${4:-for (int i = 0; i < 5; ++i) { r.FD(200); r.RT($2); \}}
    return okno.Run();
}
CPP
}
for i in $(seq 1 16); do star "spravna$i" 144 clBlack; done
for i in $(seq 1 4); do star "uhol$i" $((134 + 2 * i)) clBlack; done
for i in $(seq 1 4); do star "farba$i" 144 clRed; done
star chyba1 144 clBlack 'r.FDD(1);'
star chyba2 144 clBlack 'int x = ;'
star nekonecna1 144 clBlack 'for (;;) r.FD(1);'
star nekonecna2 144 clBlack 'for (;;) { r.FD(200); r.RT(144); }'
star nula 144 clBlack 'int n = argc - 1; r.FD(10 / n);'
cat > "$work/trieda/bezrun.cpp" <<'CPP'
#include <robot/robot.h>
int main(int argc, char** argv) {
    TRobotWindow okno(argc, argv);
    TRobot r;
    r.FD(100);
    return 0;
}
CPP
star vzor 144 clBlack
mv "$work/trieda/vzor.cpp" "$work/vzor.cpp"
test "$(ls "$work/trieda" | wc -l)" = 30

cores=$(nproc)
declare -A times
for round in $(seq 1 "$rounds"); do
  for jobs in 2 "$cores"; do
    start=$(date +%s.%N)
    pin=()
    [ "$jobs" = 2 ] && pin=(taskset -c 0,1)
    (cd "$work" && "${pin[@]}" "$build/bin/robot-grade" --reference vzor.cpp --time 5 \
      --jobs "$jobs" trieda > /dev/null) || true # the class holds programs that do not compile
    end=$(date +%s.%N)
    times[$jobs]+="$(echo "$end - $start" | bc) "
  done
done
median() { tr ' ' '\n' | grep . | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
echo "30 programs, the reference too, built and run; median of $rounds (seconds):"
for jobs in 2 "$cores"; do
  printf "  %2d cores: %s   (%s)\n" "$jobs" "$(echo "${times[$jobs]}" | median)" "${times[$jobs]}"
done
grep -c . "$work/hodnotenie.csv" > /dev/null
cut -d, -f2 "$work/hodnotenie.csv" | tail -n +2 | sort | uniq -c
