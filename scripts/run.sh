#!/usr/bin/env bash
# Builds the window alone and opens it in examples/, next to ZAda.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --window
# A fresh folder is set up for the window only; one the tests use stays as it is.
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DROBOT_BUILD_TESTS=OFF -DROBOT_BUILD_BENCH=OFF
fi
cmake --build build -j"$(nproc)" --target robot
cd examples
exec ../build/bin/robot
