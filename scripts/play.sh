#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds and starts the game.
# Extra arguments go to nabber (for example --level 3 --keyboard).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/setup.sh" build
exec "${NABBER_BUILD_DIR:-$(dirname "$here")/build}/bin/nabber" "$@"
