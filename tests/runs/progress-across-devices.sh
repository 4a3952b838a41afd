#!/usr/bin/env bash
# One player's progress moves between two data folders through a server
# started by scripts/services.sh. Device A signs in at a real window (Xvfb,
# xdotool) and passes level 1 with the autopilot; its Settings' "LINK DEVICE"
# shows a code, which a fresh device B types into "ENTER CODE": B's level
# menu then offers level 2. With the server stopped, A passes level 2 and B
# level 2 in Easy; with the server back both start again and reconcile, and
# both records hold every level passed on either, the older one kept as a file.
# Usage: progress-across-devices.sh NABBER SAVETOOL BUILD_DIR DATA_DIR
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/xwindow.sh"
. "$here/../../scripts/pg-cluster.sh"
nabber=$1
savetool=$2
build=$3
top=$4
rm -rf "$top"
mkdir -p "$top"
xwindow_init "$nabber" "$top/display"
xwindow_display
services="$top/services"
services_cmd() { NABBER_SERVER_PORT=$port NABBER_BUILD_DIR="$build" "$here/../../scripts/services.sh" "$@"; }
stop_all() {
  xwindow_cleanup
  services_cmd stop "$services" >/dev/null 2>&1
}
trap stop_all EXIT
port=$(pg_free_port)
out=$(services_cmd start "$services" 2>&1) || { echo "FAIL: the services did not start: $out"; exit 1; }
url="http://127.0.0.1:$port"

# The game on another data folder, the same display.
device() {
  local keep=$xvfb
  xwindow_init "$nabber" "$top/$1"
  xvfb=$keep
}
use() { data="$top/$1"; log="$data/nabber.log"; }
quit_game() { kill "$game"; wait "$game" 2>/dev/null; game=""; }

headless() {
  local name=$1
  shift
  ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    "$nabber" --headless --data-dir "$data" "$@" >"$data/$name.log" 2>&1 ||
    fail "the headless run $name ($*) failed: $(tail -3 "$data/$name.log")"
}
autopilot() {
  headless "$1" --autoplay best "${@:2}"
  grep -q "autoplay result: .*outcome=won" "$data/$1.log" || fail "the autopilot did not win ($*): $(grep 'autoplay result' "$data/$1.log")"
}
# The record on one line, its dates as plain numbers (so an entry has no inner braces).
record() {
  "$savetool" dump "$data"/settings.*.dat 2>&1 | tr -d ' \n' | sed -E 's/\{"ticks":(-?[0-9]+)(,"kind":"[A-Za-z]*")?\}/\1/g'
}
# Whether the record of the current data folder has LIST's entry of LEVEL passed.
passed() {
  record | grep -oE "\"$1\":\[[^]]*\]" | grep -qE "\"Level\":$2,[^}]*\"LevelPassed\":true"
}
open_settings() {
  start_game "$data/$1" --frames 7200 "${@:2}"
  find_window 'Scene "MainMenuScene" loaded'
  click 640 456 "click Canvas/Settings"
  wait_for 'Scene "SettingsMenuScene" loaded'
}

# A signs in (DAILY REWARDS -> game services window -> sign-in window), then plays.
device ann
start_game "$data/stdout.log" --frames 7200 --services-url "$url"
find_window 'Scene "MainMenuScene" loaded'
sign_in_at_window "Ann Nabber"
wait_for "Game services: registered as player"
quit_game
autopilot level1 --level 1
passed normalScores 1 || fail "A's record does not hold level 1: $(record)"

# A shows a code.
open_settings settings.log
click 180 660 "click Canvas/LinkDevice"
wait_for "ui: shown WindowCanvas/LinkCodeWindow"
wait_for "ENTER THIS CODE ON YOUR OTHER DEVICE"
code=$(grep -oE 'ui: text "[A-Z0-9]{6}" [^ ]*LinkCodeWindow' "$log" | tail -1 | cut -d'"' -f2)
[ -n "$code" ] || fail "no code shown in LINK DEVICE"
quit_game
grep -v '^ui: ' "$log" | grep -qF "$code" && fail "the code is in the log outside the --trace-ui lines"

# B, fresh, takes the code and then plays as A.
device bob
open_settings settings.log --services-url "$url"
click 390 660 "click Canvas/EnterCode"
wait_for "ui: shown WindowCanvas/EnterCodeWindow"
timeout 5 xdotool type --window "$win" --delay 60 "$code"
sleep 0.3
keys Return
wait_for 'ui: text "DEVICE LINKED"'
keys Escape Escape
wait_for 'Scene "MainMenuScene" loaded'
click 640 240
wait_for 'Scene "LevelMenuScene" loaded'
grep -q "level menu opens on page 1, 1 levels passed" "$log" || fail "B's level menu does not offer level 2"
quit_game
passed normalScores 1 || fail "B's record does not hold level 1: $(record)"

# Offline: the server stops; each device plays on its own.
services_cmd stop "$services" >/dev/null 2>&1 || fail "the services did not stop"
curl -fsS -m 2 "$url/healthz" >/dev/null 2>&1 && fail "the server still answers"
use ann
autopilot level2-offline --level 2
passed normalScores 2 || fail "A's record does not hold level 2: $(record)"
use bob
autopilot easy2-offline --level 2 --difficulty Easy
passed easyScores 2 || fail "B's record does not hold level 2 in Easy: $(record)"

# The server is back: each start reconciles (a window each, as a player starts
# the game), A first, then B, then A again for what B brought.
out=$(services_cmd start "$services" 2>&1) || fail "the services did not start again: $out"
reconcile() {
  use "$1"
  mv "$log" "$data/nabber.before-$2.log"
  start_game "$data/$2.out" --frames 7200
  find_window 'Scene "MainMenuScene" loaded'
  for line in "${@:3}"; do wait_for "$line"; done
  quit_game
  grep -q '"pending":false' "$data/cloud-sync.json" || fail "$1 still has progress to send: $(cat "$data/cloud-sync.json")"
}
sent="SaveSettingsInGoogleCloud GameManager.gameServices.SaveGame Success"
reconcile ann back1 "$sent"
reconcile bob back1 "both changed; they are merged, and the older record is kept as" "$sent"
reconcile ann back2 "The progress is taken from the cloud copy"
for device in ann bob; do
  use $device
  for entry in "normalScores 1" "normalScores 2" "easyScores 2"; do
    passed $entry || fail "$device's record lost $entry: $(record)"
  done
done
# No device's token in any log.
for device in ann bob; do
  use $device
  token=$(sqlite3 "$data/network.sqlite" 'SELECT token FROM account' 2>/dev/null)
  [ -n "$token" ] || fail "$device has no account"
  grep -rqF "$token" "$data"/*.log "$data"/*.out 2>/dev/null && fail "$device's token is in a log"
done
use bob
older=$(ls "$data"/settings.*.dat.older.* 2>/dev/null)
[ "$(echo "$older" | grep -c .)" = 1 ] || fail "B kept $(echo "$older" | grep -c .) older records: $older"
kept=$("$savetool" dump "$older" | tr -d ' \n' | sed -E 's/\{"ticks":(-?[0-9]+)(,"kind":"[A-Za-z]*")?\}/\1/g')
# The one saved earlier of the two that met (A's start re-saves its record,
# so either may be): it holds one device's offline pass, not the other's.
a_only=0; b_only=0
echo "$kept" | grep -qE '"normalScores":\[[^]]*"Level":2,' && echo "$kept" | grep -qE '"easyScores":\[\]' && a_only=1
echo "$kept" | grep -qE '"easyScores":\[[^]]*"Level":2,' && ! echo "$kept" | grep -qE '"normalScores":\[[^]]*"Level":2,' && b_only=1
[ $((a_only + b_only)) = 1 ] || fail "the older record kept is not one of the two that were merged: $kept"
echo "A passed level 1, linked B with code $code (B's menu offered level 2); offline A passed level 2 and B level 2 in Easy;"
echo "after the server came back both hold levels 1 and 2 in Normal and 2 in Easy; B kept the older record ($([ $a_only = 1 ] && echo "A's" || echo "B's")) as $(basename "$older")"
