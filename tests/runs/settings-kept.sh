#!/usr/bin/env bash
# A player at a real window (Xvfb and xdotool) opens the settings from the
# main menu, changes every setting with the mouse and the keyboard, goes back
# and quits; the game is started again on the same data folder and finds
# everything as it was left: the record in the save file, this device's own
# choices in the preferences, and the settings scene showing them.
# Usage: settings-kept.sh NABBER SAVETOOL DATA_DIR
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/xwindow.sh"
savetool="$2"
click_pause=0.2
xwindow_init "$1" "$3"
xwindow_display

# ---- the first run: change everything ----
start_game "$data/stdout.log" --frames 20000
find_window 'Scene "MainMenuScene" loaded'

click 640 456 "click Canvas/Settings"
wait_for 'Scene "SettingsMenuScene" loaded'
sleep 0.2
click 670 132 "click Canvas/HardMode"
# The volumes (before their sounds go off, which holds the sliders still):
# a quarter of the music slider, three quarters of the effects one.
click 425 200 "value 0.2"
click 535 252 "value 0.7"
click 96 200 "off Canvas/MusicToggle"
click 96 252 "off Canvas/SoundEffectsToggle"
click 96 356 "on Canvas/ReducedFlashingToggle"
click 120 550 "click Canvas/ControlsLeft"            # JumpOnBoth -> JumpOnLeft
# Jump on W, pause on P, each by pressing the key.
click 1080 298 "click Canvas/JumpKey"
keys w
click 1080 460 "click Canvas/PauseKey"
keys p
click 96 408 "on Canvas/FullscreenToggle"
sleep 0.3
# Last, as signing in may ask for the player's name.
click 96 304 "on Canvas/GameServicesToggle"
# The local services ask for the player's name; Enter takes the one offered.
wait_for 'ui: shown WindowCanvas/SignInWindow'
sleep 0.2
keys Return
wait_for 'OXLUMEN-LOG - PlayGamesPlatform.Instance.Authenticate success == True' 
# Escape is the scene's way back; the record is saved as the scene goes.
keys Escape
wait_for 'Scene "MainMenuScene" loaded'
sleep 0.2
click 640 528 "click Canvas/Quit"
game_quits "the first run"

# ---- what the first run left behind ----
dump="$("$savetool" dump "$data"/settings.*.dat)" || fail "savetool cannot read the save file"
expect() { grep -qE -- "$1" <<<"$dump" || { echo "$dump"; fail "the save file lacks $1"; }; }
expect '"difficultyMode": *3'
expect '"playMusic": *false'
expect '"playSoundEffects": *false'
expect '"controlsType": *1'
expect '"musicVolume": *0\.2[0-9]*'
expect '"soundEffectsVolume": *0\.7[0-9]*'
prefs="$(cat "$data/preferences.json")"
for kv in '"OptedInGameServices": *1' '"ReducedFlashing": *1' '"Fullscreen": *1' '"KeyJump": *26' '"KeyPause": *19'; do
  grep -qE -- "$kv" <<<"$prefs" || { echo "$prefs"; fail "the preferences lack $kv"; }
done

# ---- the second run: the settings scene sets itself up from what was kept ----
: >"$log"
start_game "$data/stdout2.log" --frames 20000 --screenshot "$data/kept.png"
find_window 'Scene "MainMenuScene" loaded'
grep -qF 'OXLUMEN-LOG - GET optedInGameServicesCloud True' "$log" || fail "the second run did not find the opt-in"
click 640 456 "click Canvas/Settings"
wait_for 'Scene "SettingsMenuScene" loaded'
# The scene's controls start on and at full volume; the kept record switches them.
for line in "ui: off Canvas/MusicToggle" "ui: off Canvas/SoundEffectsToggle" "ui: on Canvas/GameServicesToggle" \
            "ui: value 0.2" "ui: value 0.7"; do
  wait_for "$line"
done
sleep 0.5
# A polite end (as closing the window): the last frame, the settings scene, is kept as a picture.
kill -TERM "$game"
for _ in $(seq 100); do kill -0 "$game" 2>/dev/null || break; sleep 0.05; done
wait "$game"; game=""
[ -s "$data/kept.png" ] || fail "no picture of the kept settings"
echo "every setting changed in the first run was kept for the second"
