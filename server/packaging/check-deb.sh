#!/usr/bin/env bash
# Builds the server's package and checks what it declares and holds.
# Usage: check-deb.sh BUILD_DIR SCRATCH_DIR VERSION
set -euo pipefail
build=$1
scratch=$2
version=$3
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
rm -rf "$scratch"
mkdir -p "$scratch"
deb=$(bash "$here/make-deb.sh" "$build" "$scratch" "$version")
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libpqxx libcpp-httplib libssl3 adduser; do
    echo "$depends" | grep -q "$lib" || { echo "Depends lacks $lib: $depends"; exit 1; }
done
contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/nabber-server ./lib/systemd/system/nabber-ned-server.service ./etc/nabber-ned-server/server.conf \
         ./usr/share/nabber-ned-server/floors/FloorType-2.floor ./usr/share/nabber-ned-server/items/Coin.json; do
    echo "$contents" | grep -q " $f\$" || { echo "the package lacks $f"; exit 1; }
done
echo "$contents" | grep -q 'nabber-ned-server/libnabber_game' || { echo "the package lacks the game library"; exit 1; }
dpkg-deb -I "$deb" conffiles | grep -qx /etc/nabber-ned-server/server.conf || { echo "the settings are no conffile"; exit 1; }
if echo "$contents" | grep -E 'test_|bench_|/usr/bin/nabber$|password='; then echo "the package holds what is not the server's"; exit 1; fi
# The unpacked server finds its libraries and reads its settings.
dpkg-deb -x "$deb" "$scratch/root"
out=$("$scratch/root/usr/bin/nabber-server" --config /nonexistent 2>&1 || true)
echo "$out" | grep -q "cannot read the settings file /nonexistent" || { echo "the unpacked server does not start: $out"; exit 1; }
echo "$(basename "$deb"): Depends: $depends"
