#!/usr/bin/env bash
# Builds the program and opens its window in examples/, next to ZAda.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
cd examples
exec ../build/bin/robot
