#!/bin/sh
# Makes the Debian package, checks what it declares and holds, holds it to
# Debian's checker (lintian: no error, no warning), unpacks it into a scratch
# root and starts the game from there, headless, into the main menu.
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
dpkg-deb -c "$deb" >"$scratch/contents.txt"
grep -q '\./usr/share/nabber-ned/art/hero\.art$' "$scratch/contents.txt" || { echo "the package has no data"; exit 1; }
grep -q '\./usr/share/applications/com\.oxlumen\.NabberNed\.desktop$' "$scratch/contents.txt" || { echo "the package has no desktop entry"; exit 1; }
for f in usr/games/nabber usr/share/man/man6/nabber.6.gz usr/share/doc/nabber-ned/copyright \
         usr/share/doc/nabber-ned/changelog.gz usr/lib/games/nabber-ned/libnabber_engine.so; do
    grep -q " \./$f\$" "$scratch/contents.txt" || { echo "the package has no /$f"; exit 1; }
done
# Private libraries are found through the run path: no maintainer script asks ldconfig.
if dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -E '(postinst|postrm|preinst|prerm)$'; then
    echo "the package runs maintainer scripts"; exit 1
fi
command -v lintian >/dev/null || { echo "lintian is not installed (scripts/setup.sh test installs it)"; exit 1; }
lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1 || {
    cat "$scratch/lintian.log"; echo "lintian finds errors or warnings in the package"; exit 1; }
if grep -E 'test_|bench_|savetool|sfxgen|icongen|/input/' "$scratch/contents.txt"; then
    echo "the package holds developer files"; exit 1
fi
dpkg-deb -x "$deb" "$scratch/root"
"$scratch/root/usr/games/nabber" --headless --frames 5 --data-dir "$scratch/data" >"$scratch/run.log" 2>&1 || {
    cat "$scratch/run.log"; echo "the unpacked game failed"; exit 1; }
grep -q 'Scene "MainMenuScene" loaded' "$scratch/data/nabber.log" || { cat "$scratch/run.log"; exit 1; }
echo "$(basename "$deb"): Depends: $depends"
