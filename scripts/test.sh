#!/usr/bin/env bash
# Builds everything and runs every test: once in the release build, then
# again built with the address and undefined-behaviour sanitizers, where any
# report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
# The window's tests run again in our users' locale: made here when missing.
if ! locale -a 2>/dev/null | grep -qix 'sk_SK.utf8'; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo localedef -i sk_SK -f UTF-8 sk_SK.UTF-8
fi
export QT_QPA_PLATFORM=offscreen
(cd build && ctest --output-on-failure -j"$(nproc)")

# A file that may not be read is no such file for root: that case also
# runs as an unprivileged user.
if [ "$(id -u)" = 0 ] && command -v setpriv > /dev/null; then
  # A copy where that user may run it, wherever this clone lies.
  scratch=$(mktemp -d)
  chmod 755 "$scratch"
  cp build/tests/platform_tests build/tests/window_tests "$scratch/"
  for run in "platform_tests TextFile.UnreadableFileIsAccessDenied" \
             "window_tests PictureActions.AFailedSaveShowsTheReasonAndKeepsTheOldFile"; do
    set -- $run
    (cd "$scratch" && setpriv --reuid=nobody --regid=nogroup --clear-groups \
      "./$1" --gtest_filter="$2") > "$scratch/log" 2>&1 || true
    tail -1 "$scratch/log"
    if ! grep -q '\[  PASSED  \] 1 test' "$scratch/log" || grep -q SKIPPED "$scratch/log"; then
      cat "$scratch/log"
      exit 1
    fi
  done
  rm -rf "$scratch"
fi

werror=()
[ "${ROBOT_WERROR:-0}" = 1 ] && werror=(-DCMAKE_COMPILE_WARNING_AS_ERROR=ON)
cmake --preset asan "${werror[@]}" > /dev/null
cmake --build build-asan -j"$(nproc)"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
# The window scenarios run in the release build; under the sanitizers only
# those that end the real window, so its leaks at exit are checked too.
(cd build-asan && ctest --output-on-failure -j"$(nproc)" -LE e2e)
(cd build-asan && ctest --output-on-failure -R '^e2e_(zavriet|close_box|close_box_rules_dialog|close_box_write)$')
