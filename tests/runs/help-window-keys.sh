#!/usr/bin/env bash
# A player at a real window (under Xvfb, driven by xdotool) opens the help
# window from the main menu with the keyboard and closes it with Escape, does
# the same with the mouse, then quits through the Quit button with the keys.
# The game's --trace-ui lines in its log tell what happened.
# Usage: help_window_keys.sh NABBER DATA_DIR
set -uo pipefail
nabber="$1"
data="$2"
for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed (scripts/test.sh installs it)"
    exit 77
  fi
done
rm -rf "$data"
mkdir -p "$data"
log="$data/nabber.log"

# Xvfb picks a free display and writes its number to fd 3.
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp >"$data/xvfb.log" 2>&1 3>"$data/display" &
xvfb=$!
game=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT
for _ in $(seq 100); do [ -s "$data/display" ] && break; sleep 0.1; done
if [ ! -s "$data/display" ]; then
  echo "FAIL: Xvfb did not start"; cat "$data/xvfb.log"; exit 1
fi
export DISPLAY=":$(tr -d '\n' <"$data/display")"

SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$nabber" --data-dir "$data" --trace-ui --frames 3600 >"$data/stdout.log" 2>&1 &
game=$!

wait_for() {  # a log line, within 10 s
  for _ in $(seq 200); do
    grep -qF -- "$1" "$log" 2>/dev/null && return 0
    kill -0 "$game" 2>/dev/null || break
    sleep 0.05
  done
  echo "FAIL: never saw '$1'"
  echo "--- log"; cat "$log" 2>/dev/null; echo "--- stdout"; cat "$data/stdout.log"
  exit 1
}
keys() { for k in "$@"; do timeout 5 xdotool key --window "$win" "$k"; sleep 0.15; done; }

wait_for 'Scene "MainMenuScene" loaded'
win="$(timeout 10 xdotool search --sync --name '^Nabber Ned$' | head -1)"
[ -n "$win" ] || { echo "FAIL: no game window on $DISPLAY"; cat "$data/xvfb.log"; exit 1; }
timeout 5 xdotool windowfocus --sync "$win" 2>/dev/null || true
sleep 0.3

# From PLAY down the column to QUIT, down into the bottom row, right to HELP.
keys Down Down Down Down Down Right Right
wait_for "ui: focus Canvas/Help"
keys Return
wait_for "ui: click Canvas/Help"
wait_for "ui: shown WindowCanvas/HelpWindow"
keys Escape
wait_for "ui: cancel WindowCanvas/HelpWindow-1"
wait_for "ui: hidden WindowCanvas/HelpWindow-1"

# The mouse: the help button, then the window's close button.
timeout 5 xdotool mousemove --window "$win" 1060 650 click 1
wait_for "ui: shown WindowCanvas/HelpWindow"
[ "$(grep -c 'ui: shown WindowCanvas/HelpWindow' "$log")" -ge 2 ] || { echo "FAIL: the mouse did not open help"; exit 1; }
timeout 5 xdotool mousemove --window "$win" 1068 82 click 1
for _ in $(seq 100); do
  [ "$(grep -c 'ui: hidden WindowCanvas/HelpWindow-1' "$log")" -ge 2 ] && break
  sleep 0.05
done
[ "$(grep -c 'ui: hidden WindowCanvas/HelpWindow-1' "$log")" -ge 2 ] || { echo "FAIL: the mouse did not close help"; cat "$log"; exit 1; }

# Back along the bottom row and up to QUIT; Enter ends the game.
keys Left Left Up Return
wait_for "ui: click Canvas/Quit"
for _ in $(seq 100); do kill -0 "$game" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$game" 2>/dev/null; then echo "FAIL: the game did not quit"; exit 1; fi
wait "$game"
rc=$?
game=""
[ "$rc" -eq 0 ] || { echo "FAIL: the game ended with code $rc"; cat "$data/stdout.log"; exit 1; }
echo "help window opened and closed with the keys and the mouse; quit with Enter"
