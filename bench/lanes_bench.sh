#!/usr/bin/env bash
# The click on "kresli" of files whose heading changes at every letter, of
# random files and of a figure from rules, on 1, 2, 8 and all cores, for
# this build and others (built from other commits), interleaved: each round
# runs every build once, and a figure is the median of the rounds.
#
#   bench/lanes_bench.sh BUILD [OTHER_BUILD...]
#
# BUILD and each OTHER_BUILD are build folders (with bin/robot-render; and
# bin/pass_bench where that build's takes --pattern). Environment:
#   ROUNDS (default 3)   rounds of each measurement
#   LETTERS (default 10000000)
# Prints two tables:
#   pass  file cores build auto/floor auto_ms manual_ms   (pass_bench, --runs 3)
#   render file cores build auto_ms [manual_ms click/drawing]
#                                  (robot-render processes, timed whole)
# The files: ZAda.txt repeated, "FL" with an "R" now and then (a turn at
# every letter), F, L and R at random, and robot-lsystem's dragon at depth
# 12 (25,712,640 letters of long runs, its drawing with --manual 0.1 0.06
# 0.06).
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 1 ] || { echo "usage: $0 BUILD [OTHER_BUILD...]" >&2; exit 2; }
builds=("$@")
rounds=${ROUNDS:-3}
letters=${LETTERS:-10000000}
all=$(nproc)
cores=("0" "0,1" "0-7" "0-$((all - 1))")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" "$letters" examples/ZAda.txt <<'EOF'
import random, sys
work, n, zada = sys.argv[1], int(sys.argv[2]), open(sys.argv[3]).read()
open(f"{work}/zada.txt", "w").write((zada * (n // len(zada) + 1))[:n])
fl = "".join("FR" if i % 7 == 6 else "FL" for i in range(n // 2))
open(f"{work}/fl.txt", "w").write(fl)
random.seed(50)
open(f"{work}/random.txt", "w").write("".join(random.choice("FLR") for _ in range(n)))
EOF
"${builds[0]}/bin/robot-lsystem" --preset dragon --depth 12 -q -o "$work/dragon.txt"
dragonLetters=$(tr -cd 'FLR' < "$work/dragon.txt" | wc -c)

ms() { # median wall time of a command, in milliseconds, over its runs
  python3 - "$@" <<'EOF'
import subprocess, sys, time
a = time.perf_counter()
subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
print(f"{(time.perf_counter() - a) * 1000:.1f}")
EOF
}
median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
field() { grep -o "$1=[0-9.]*" | cut -d= -f2; }

declare -A got
echo "pass  file cores build auto/floor auto_ms manual_ms"
for file in zada fl random dragon; do
  n=$letters pattern="$work/$file.txt"
  [ "$file" = dragon ] && n=$dragonLetters
  [ "$file" = random ] && pattern=random
  [ "$file" = fl ] && pattern=""
  for c in "${cores[@]}"; do
    got=()
    for ((r = 0; r < rounds; r++)); do
      for b in "${builds[@]}"; do
        # A pass_bench from before --pattern would draw its own file instead.
        grep -q -a -- '--pattern' "$b/bin/pass_bench" 2>/dev/null || continue
        line=$(taskset -c "$c" "$b/bin/pass_bench" --letters "$n" --runs 3 \
          ${pattern:+--pattern "$pattern"} 2>/dev/null | tail -1 || true)
        case "$line" in *auto_over_floor*) ;; *) continue ;; esac
        got[$b,ratio]+=" $(echo "$line" | field auto_over_floor)"
        got[$b,auto]+=" $(echo "$line" | field auto_ms)"
        got[$b,manual]+=" $(echo "$line" | field manual_ms)"
      done
    done
    for b in "${builds[@]}"; do
      [ -n "${got[$b,ratio]:-}" ] || continue
      echo "pass  $file $c $b $(echo "${got[$b,ratio]}" | median) $(echo "${got[$b,auto]}" | median) $(echo "${got[$b,manual]}" | median)"
    done
  done
done

echo "render file cores build auto_ms [manual_ms click/drawing]"
for file in zada fl random dragon; do
  for c in "${cores[@]}"; do
    got=()
    for ((r = 0; r < rounds; r++)); do
      for b in "${builds[@]}"; do
        got[$b,auto]+=" $(ms taskset -c "$c" "$b/bin/robot-render" "$work/$file.txt" -o "$work/out.png")"
        if [ "$file" = dragon ]; then
          got[$b,manual]+=" $(ms taskset -c "$c" "$b/bin/robot-render" --manual 0.1 0.06 0.06 \
            "$work/$file.txt" -o "$work/out.png")"
        fi
      done
    done
    for b in "${builds[@]}"; do
      a=$(echo "${got[$b,auto]}" | median)
      if [ "$file" = dragon ]; then
        m=$(echo "${got[$b,manual]}" | median)
        echo "render $file $c $b $a $m $(awk -v a="$a" -v m="$m" 'BEGIN {printf "%.2f", a / m}')"
      else
        echo "render $file $c $b $a"
      fi
    done
  done
done
