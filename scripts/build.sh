#!/usr/bin/env bash
# Installs what is missing and builds everything into build/.
# ROBOT_WERROR=1 makes every compiler warning an error (as CI builds).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
werror=()
[ "${ROBOT_WERROR:-0}" = 1 ] && werror=(-DCMAKE_COMPILE_WARNING_AS_ERROR=ON)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DROBOT_BUILD_TESTS=ON -DROBOT_BUILD_BENCH=ON \
  "${werror[@]}"
cmake --build build -j"$(nproc)"
