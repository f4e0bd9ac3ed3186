#!/usr/bin/env bash
# Builds everything and runs every test: once in the release build, then
# again built with the address and undefined-behaviour sanitizers, where any
# report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
(cd build && ctest --output-on-failure -j"$(nproc)")

cmake --preset asan > /dev/null
cmake --build build-asan -j"$(nproc)"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
# The window scenarios run in the release build; under the sanitizers only
# those that end the real window, so its leaks at exit are checked too.
(cd build-asan && ctest --output-on-failure -j"$(nproc)" -LE e2e)
(cd build-asan && ctest --output-on-failure -R '^e2e_(zavriet|close_box)$')
