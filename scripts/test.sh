#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds and runs every test,
# then the sanitizer preset (address and undefined behaviour) with the tests
# again there, the short soak among them (NABBER_SKIP_ASAN=1 leaves it out),
# then the browser build, its test, the phone's measures and its level-frame
# timing page, run once for their figures, never held to them (NABBER_SKIP_WEB=1 leaves those out).
set -euo pipefail
# Warnings stop the build (native, sanitizer and browser): 0 lets them pass.
export NABBER_WERROR="${NABBER_WERROR:-1}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(dirname "$here")"
build_dir="${NABBER_BUILD_DIR:-$root/build}"
jobs="$(nproc 2>/dev/null || echo 2)"
"$here/setup.sh" test
cd "$build_dir"
ctest --output-on-failure -j "$jobs"

if [ "${NABBER_SKIP_ASAN:-0}" != 1 ]; then
  cd "$root"
  cmake --preset asan -DNABBER_WERROR="$NABBER_WERROR"
  cmake --build --preset asan -j "$jobs"
  # Leaks are checked too; the window runs leave that to the headless ones
  # (tests/runs/xwindow.sh says why).
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
  ctest --preset asan -j "$jobs"
  unset ASAN_OPTIONS UBSAN_OPTIONS
fi

if [ "${NABBER_SKIP_WEB:-0}" != 1 ]; then
  "$here/web.sh"
  "$here/web.sh" test
  # The phone's figures (first visit on 4G, frame times at 1x and 3x), printed, never held to.
  "$here/web.sh" measure || echo "web.sh measure did not finish (its figures are not held to)"
  "$here/web.sh" bench
fi
