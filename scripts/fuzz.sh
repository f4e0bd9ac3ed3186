#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for the given number of
# seconds (default 60), starting from the seed corpus in fuzz/corpus.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --with-fuzz
cmake --preset fuzz > /dev/null
cmake --build build-fuzz -j"$(nproc)"
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(fuzz_conversions fuzz_float_format fuzz_replay fuzz_robot_ops fuzz_event_script
  fuzz_vector_sine)
for t in "${targets[@]}"; do
  work="build-fuzz/corpus/$t"
  mkdir -p "$work" build-fuzz/artifacts
  cp -n fuzz/corpus/"$t"/* "$work"/ 2>/dev/null || true
  echo "== $t for ${seconds}s"
  log="build-fuzz/$t.log"
  # A crash, a leak or a sanitizer's report fails the run, with its report.
  if ! build-fuzz/bin/"$t" "$work" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix=build-fuzz/artifacts/"$t"- > "$log" 2>&1; then
    grep -E -A40 "ERROR|SUMMARY" "$log" | head -80
    echo "== $t failed: its input is in build-fuzz/artifacts/"
    exit 1
  fi
  grep -E "stat::number_of_executed_units" "$log"
done
