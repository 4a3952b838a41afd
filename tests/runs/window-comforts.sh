#!/bin/sh
# A real window under Xvfb, as a player uses it: move and resize it, press F12,
# quit; the screenshot is in the pictures folder and the log says so; the next
# start opens the window where the last one was left.
# Usage: xvfb-run -a window-comforts.sh NABBER SCRATCH_DIR
set -eu
nabber=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch/home"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER
# Leaks of the X11 and dbus libraries SDL opens itself are not ours (see xwindow.sh).
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
data=$scratch/data

# Waits up to 20 s for a command to succeed.
until_ok() {
    n=0
    while ! "$@" >/dev/null 2>&1; do
        n=$((n + 1))
        [ $n -lt 200 ] || { echo "timed out: $*"; return 1; }
        sleep 0.1
    done
}
start() {
    "$nabber" --data-dir "$data" >>"$scratch/run.log" 2>&1 &
    pid=$!
    until_ok grep -q 'Scene "MainMenuScene" loaded' "$data/nabber.log"
    until_ok find_window
}
# The game's window as it stands now (SDL may replace the first one it made
# while it sets up its renderer, more slowly under the sanitizers).
find_window() {
    for w in $(xdotool search --onlyvisible --pid $pid --name "Nabber Ned" 2>/dev/null); do
        xdotool getwindowgeometry "$w" >/dev/null 2>&1 && { wid=$w; return 0; }
    done
    return 1
}
stop() {
    kill -TERM $pid  # SDL turns it into a quit, as closing the window does
    wait $pid || { cat "$scratch/run.log"; echo "the game did not end cleanly"; exit 1; }
}

start
xdotool windowmove "$wid" 120 90
xdotool windowsize "$wid" 800 450
until_ok sh -c "xdotool getwindowgeometry $wid | grep -q 'Geometry: 800x450'"
xdotool key --window "$wid" F12
until_ok grep -q "screenshot saved to $HOME/Pictures/Nabber Ned " "$data/nabber.log"
stop
ls "$HOME/Pictures/"Nabber\ Ned\ *.png >/dev/null || { echo "no screenshot in ~/Pictures"; exit 1; }
grep -q '"width": 800' "$data/window.json" && grep -q '"height": 450' "$data/window.json" ||
    { cat "$data/window.json"; echo "the window's size was not kept"; exit 1; }

start
# The X server may apply the restored size and place a moment after the menu
# shows, more so on a busy machine.
restored() { find_window && xdotool getwindowgeometry "$wid" | grep -q "$1"; }
size_ok=1 place_ok=1
until_ok restored 'Geometry: 800x450' || size_ok=0
until_ok restored 'Position: 120,90' || place_ok=0
geometry=$(xdotool getwindowgeometry "$wid" 2>&1)
stop
[ $size_ok = 1 ] || { echo "$geometry"; echo "the size was not restored"; exit 1; }
[ $place_ok = 1 ] || { echo "$geometry"; echo "the place was not restored"; exit 1; }
echo "screenshot taken, window restored at 120,90 800x450"
