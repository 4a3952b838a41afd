#!/bin/sh
# Makes the Debian package, checks what it declares and holds, unpacks it into
# a scratch root and starts the game from there, headless, into the main menu.
# Usage: deb-package.sh BUILD_DIR SCRATCH_DIR
set -eu
build=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1 || {
    cat "$scratch/cpack.log"; echo "cpack failed"; exit 1; }
deb=$(ls "$scratch"/nabber-ned_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 libbox2d2 libcurl4 fonts-dejavu-core; do
    echo "$depends" | grep -q "$lib" || { echo "Depends lacks $lib: $depends"; exit 1; }
done
dpkg-deb -c "$deb" | grep -q '\./usr/share/nabber-ned/art/hero\.art$' || { echo "the package has no data"; exit 1; }
dpkg-deb -c "$deb" | grep -q '\./usr/share/applications/com\.oxlumen\.NabberNed\.desktop$' || { echo "the package has no desktop entry"; exit 1; }
if dpkg-deb -c "$deb" | grep -E 'test_|bench_|savetool|sfxgen|icongen|/input/'; then
    echo "the package holds developer files"; exit 1
fi
dpkg-deb -x "$deb" "$scratch/root"
"$scratch/root/usr/bin/nabber" --headless --frames 5 --data-dir "$scratch/data" >"$scratch/run.log" 2>&1 || {
    cat "$scratch/run.log"; echo "the unpacked game failed"; exit 1; }
grep -q 'Scene "MainMenuScene" loaded' "$scratch/data/nabber.log" || { cat "$scratch/run.log"; exit 1; }
echo "$(basename "$deb"): Depends: $depends"
