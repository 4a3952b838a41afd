#!/usr/bin/env bash
# A player at a real window (under Xvfb, driven by xdotool) opens the help
# window from the main menu with the keyboard and closes it with Escape, does
# the same with the mouse, then quits through the Quit button with the keys.
# The game's --trace-ui lines in its log tell what happened.
# Usage: help_window_keys.sh NABBER DATA_DIR
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/xwindow.sh"
xwindow_init "$1" "$2"
xwindow_display
start_game "$data/stdout.log" --frames 3600
find_window 'Scene "MainMenuScene" loaded'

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
timeout 5 xdotool mousemove --window "$win" 1098 82 click 1
for _ in $(seq 100); do
  [ "$(grep -c 'ui: hidden WindowCanvas/HelpWindow-1' "$log")" -ge 2 ] && break
  sleep 0.05
done
[ "$(grep -c 'ui: hidden WindowCanvas/HelpWindow-1' "$log")" -ge 2 ] || { echo "FAIL: the mouse did not close help"; cat "$log"; exit 1; }

# Back along the bottom row and up to QUIT; Enter ends the game.
keys Left Left Up Return
wait_for "ui: click Canvas/Quit"
game_quits "the game"
echo "help window opened and closed with the keys and the mouse; quit with Enter"
