#!/bin/sh
# Installs the game into a scratch prefix and starts it the way its desktop
# entry does (the Exec line, found through PATH), headless, into the main menu.
# Usage: install-and-start.sh BUILD_DIR SCRATCH_DIR APP_ID
set -eu
build=$1
scratch=$2
app=$3
rm -rf "$scratch"
mkdir -p "$scratch"
prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log"

for f in games/nabber share/nabber-ned/scenes/MainMenuScene.json share/nabber-ned/art/hero.art \
         share/nabber-ned/audio/MainMenuMusic.wav share/applications/$app.desktop \
         share/metainfo/$app.metainfo.xml share/icons/hicolor/16x16/apps/$app.png \
         share/icons/hicolor/256x256/apps/$app.png; do
    [ -f "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
ls "$prefix"/lib*/games/nabber-ned/libnabber_engine.so >/dev/null || { echo "the engine library is not installed"; exit 1; }

exec_line=$(sed -n 's/^Exec=//p' "$prefix/share/applications/$app.desktop")
[ -n "$exec_line" ] || { echo "the desktop entry has no Exec line"; exit 1; }
# Started from elsewhere, with no hint where the data is: the game finds it
# from its own install prefix.
cd "$scratch"
env -u NABBER_ASSETS PATH="$prefix/games:$PATH" $exec_line --headless --frames 5 --data-dir "$scratch/data" >"$scratch/run.log" 2>&1 || {
    cat "$scratch/run.log"; echo "the installed game failed"; exit 1; }
grep -q 'Scene "MainMenuScene" loaded' "$scratch/data/nabber.log" || {
    cat "$scratch/run.log"; echo "the installed game did not reach the main menu"; exit 1; }
echo "installed into $prefix and reached the main menu"
