#!/usr/bin/env bash
# A player at a real window (Xvfb and xdotool) opens the settings from the
# main menu, changes every setting with the mouse and the keyboard, goes back
# and quits; the game is started again on the same data folder and finds
# everything as it was left: the record in the save file, this device's own
# choices in the preferences, and the settings scene showing them.
# Usage: settings-kept.sh NABBER SAVETOOL DATA_DIR
set -uo pipefail
nabber="$1"
savetool="$2"
data="$3"
for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed (scripts/test.sh installs it)"
    exit 77
  fi
done
rm -rf "$data"
mkdir -p "$data"
log="$data/nabber.log"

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

fail() { echo "FAIL: $1"; echo "--- log"; cat "$log" 2>/dev/null; echo "--- stdout"; cat "$data/stdout.log" 2>/dev/null; exit 1; }
wait_for() {  # a log line, within 10 s
  for _ in $(seq 200); do
    grep -qF -- "$1" "$log" 2>/dev/null && return 0
    kill -0 "$game" 2>/dev/null || break
    sleep 0.05
  done
  fail "never saw '$1'"
}
keys() { for k in "$@"; do timeout 5 xdotool key --window "$win" "$k"; sleep 0.15; done; }
# x y what-the-trace-says (a button's "click Canvas/Name", a toggle's "on Canvas/Name")
click() { timeout 5 xdotool mousemove --window "$win" "$1" "$2" click 1; sleep 0.2; wait_for "ui: $3"; }

# ---- the first run: change everything ----
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$nabber" --data-dir "$data" --trace-ui --frames 20000 >"$data/stdout.log" 2>&1 &
game=$!
wait_for 'Scene "MainMenuScene" loaded'
win="$(timeout 10 xdotool search --sync --name '^Nabber Ned$' | head -1)"
[ -n "$win" ] || fail "no game window on $DISPLAY"
timeout 5 xdotool windowfocus --sync "$win" 2>/dev/null || true
sleep 0.3

click 640 456 "click Canvas/Settings"
wait_for 'Scene "SettingsMenuScene" loaded'
sleep 0.2
click 670 132 "click Canvas/HardMode"
click 96 200 "off Canvas/MusicToggle"
click 96 252 "off Canvas/SoundEffectsToggle"
click 96 356 "on Canvas/ReducedFlashingToggle"
click 120 550 "click Canvas/ControlsLeft"            # JumpOnBoth -> JumpOnLeft
# The volumes: a quarter of the music slider, three quarters of the effects one.
click 425 200 "value 0.2"
click 535 252 "value 0.7"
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
for _ in $(seq 100); do kill -0 "$game" 2>/dev/null || break; sleep 0.05; done
kill -0 "$game" 2>/dev/null && fail "the game did not quit"
wait "$game"; rc=$?; game=""
[ "$rc" -eq 0 ] || fail "the first run ended with code $rc"

# ---- what the first run left behind ----
dump="$("$savetool" dump "$data"/settings.*.dat)" || fail "savetool cannot read the save file"
expect() { printf '%s' "$dump" | grep -qE -- "$1" || { echo "$dump"; fail "the save file lacks $1"; }; }
expect '"difficultyMode": *3'
expect '"playMusic": *false'
expect '"playSoundEffects": *false'
expect '"controlsType": *1'
expect '"musicVolume": *0\.2[0-9]*'
expect '"soundEffectsVolume": *0\.7[0-9]*'
prefs="$(cat "$data/preferences.json")"
for kv in '"OptedInGameServices": *1' '"ReducedFlashing": *1' '"Fullscreen": *1' '"KeyJump": *26' '"KeyPause": *19'; do
  printf '%s' "$prefs" | grep -qE -- "$kv" || { echo "$prefs"; fail "the preferences lack $kv"; }
done

# ---- the second run: the settings scene sets itself up from what was kept ----
: >"$log"
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$nabber" --data-dir "$data" --trace-ui --frames 20000 \
  --screenshot "$data/kept.png" >"$data/stdout2.log" 2>&1 &
game=$!
wait_for 'Scene "MainMenuScene" loaded'
win="$(timeout 10 xdotool search --sync --name '^Nabber Ned$' | head -1)"
[ -n "$win" ] || fail "no game window in the second run"
timeout 5 xdotool windowfocus --sync "$win" 2>/dev/null || true
sleep 0.3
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
