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
# The suggested name is kept.
sign_in_at_window
wait_for "Game services: registered as player"
kill "$game"
wait "$game" 2>/dev/null
game=""
echo "signed in at $url"
