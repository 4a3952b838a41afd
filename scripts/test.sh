#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds and runs every test,
# then the browser build and its test (NABBER_SKIP_WEB=1 leaves those out).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build_dir="${NABBER_BUILD_DIR:-$(dirname "$here")/build}"
"$here/setup.sh" test
cd "$build_dir"
ctest --output-on-failure -j "$(nproc 2>/dev/null || echo 2)"
if [ "${NABBER_SKIP_WEB:-0}" != 1 ]; then
  "$here/web.sh"
  "$here/web.sh" test
fi
