#!/usr/bin/env bash
# A desktop player signs in to the services at URL at a real window (Xvfb,
# xdotool), keeping the name the sign-in window suggests, then ends the game.
# Used by the browser test's device checks.
# Usage: desktop-signin.sh NABBER DATA_DIR URL
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/../../tests/runs/xwindow.sh"
xwindow_init "$1" "$2" 30
url=$3
xwindow_display
start_game "$data/stdout.log" --frames 36000 --services-url "$url"
find_window 'Scene "MainMenuScene" loaded'
# DAILY REWARDS asks for the services: their window's "SIGN IN" (which also
# keeps the progress in the cloud), then the sign-in window's.
click 220 650
wait_for "ui: shown WindowCanvas/GameServicesWindow"
keys Return
wait_for "ui: shown WindowCanvas/SignInWindow"
keys Return
wait_for "Game services: registered as player"
kill "$game"
wait "$game" 2>/dev/null
game=""
echo "signed in at $url"
