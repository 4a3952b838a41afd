#!/usr/bin/env bash
# Installs the Debian packages that are missing, then configures and builds.
# Usage: scripts/setup.sh [build|test]   (test also installs the test packages)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(dirname "$here")"
want="${1:-build}"
build_dir="${NABBER_BUILD_DIR:-$root/build}"

lists=("$here/packages-build.txt")
[ "$want" = test ] && lists+=("$here/packages-test.txt")
missing=()
for pkg in $(grep -hv '^\s*#' "${lists[@]}" | tr -s ' \n' ' '); do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

jobs="$(nproc 2>/dev/null || echo 2)"
cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE="${NABBER_BUILD_TYPE:-RelWithDebInfo}" \
  -DNABBER_WERROR="${NABBER_WERROR:-0}"
cmake --build "$build_dir" -j "$jobs"
