#!/usr/bin/env bash
# A player at a real window (Xvfb, xdotool, the mouse and keys): with coins
# in the record, buys time machines in the store window opened on the main
# menu, then goes PLAY -> level menu -> STORE (the store scene) and buys a
# bundle, back to the level menu, level 1 -> overview, ticks the time
# machine, START -> loading -> level, and uses it with key 3. The log and the
# save file tell what happened.
# Usage: shop-to-level.sh NABBER SAVETOOL DATA_DIR
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/xwindow.sh"
savetool="$2"
click_pause=0.25
xwindow_init "$1" "$3" 15

# A record with 100 coins.
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$nabber" --headless --frames 3 --data-dir "$data" >/dev/null 2>&1
save="$(ls "$data"/settings.*.dat)"
"$savetool" dump "$save" | sed 's/"coinBalance": 0,/"coinBalance": 100,/' >"$data/record.json"
"$savetool" write "$data/record.json" "$save" >/dev/null || { echo "FAIL: cannot write the record"; exit 1; }
rm -f "$log"

xwindow_display
start_game "$data/stdout.log" --open-window StoreWindow --frames 7200
find_window 'ui: shown WindowCanvas/StoreWindow'

# The store window: 3 time machines for 19, BUY in the prompt, close the notice and the store.
click 640 330
wait_for 'ui: shown WindowCanvas/PurchaseItemWindow'
click 530 490
wait_for "ProcessPurchase: PASS. Product: 'com.oxlumen.3TimeMachinePotions'"
click 958 282
wait_for 'ui: hidden WindowCanvas/PurchaseSuccessfulWindow-1'
click 1158 62
wait_for 'ui: hidden WindowCanvas/StoreWindow-1'

# PLAY, then the level menu's STORE: a bundle of 3 for 54 in the store scene.
click 640 240
wait_for 'Scene "LevelMenuScene" loaded'
click 1140 662
wait_for 'Scene "StoreScene" loaded'
click 1032 330
wait_for 'ui: shown WindowCanvas/PurchaseItemWindow'
click 530 490
wait_for "ProcessPurchase: PASS. Product: 'com.oxlumen.3Bundles'"
click 958 282
wait_for 'ui: hidden WindowCanvas/PurchaseSuccessfulWindow-1'
# Too few coins now (27 left) for 18 EMP devices.
click 836 494
wait_for 'ui: shown WindowCanvas/PurchaseItemWindow'
click 530 490
wait_for "ProcessPurchase: NOT ENOUGH COINS. Product: 'com.oxlumen.18EMPBombs'"
timeout 5 xdotool key --window "$win" Escape; sleep 0.3
wait_for 'ui: hidden WindowCanvas/NotEnoughCoinsWindow-1'

# Escape goes back to the level menu; level 1 opens its overview.
timeout 5 xdotool key --window "$win" Escape
wait_for 'Scene "LevelMenuScene" loaded'
sleep 0.3
click 310 260
wait_for 'Scene "LevelOverviewScene" loaded'
sleep 0.3
click 715 550
wait_for 'ui: click Canvas/Items/TimeMachine'
click 1120 658
wait_for 'Scene "LoadingScene" loaded'
wait_for 'Scene "LevelScene" loaded'
wait_for 'level 1-1 started'
sleep 0.5
# The help window holds the level (and its slots) until it is closed.
timeout 5 xdotool key --window "$win" Escape
wait_for 'ui: hidden WindowCanvas/HelpWindow'
sleep 0.3
timeout 5 xdotool key --window "$win" 3
wait_for '2 - Available'
wait_for 'Starting Effect Type: Clock'

# Killed outright (no quit handler runs) right after the use:
kill -KILL "$game" 2>/dev/null
wait "$game" 2>/dev/null
game=""
# Killed in the level: the record on disk already holds both purchases and
# the two time machines taken along, one of them used.
"$savetool" dump "$save" >"$data/after.json" || fail "the save file does not read back"
grep -q '"coinBalance": 27,' "$data/after.json" || { cat "$data/after.json"; fail "the coins on disk are not 100 - 19 - 54"; }
awk '/"available"/ { n++; if (n == 7) a = $2 } /"activeCount"/ { m++; if (m == 7) c = $2 }
     END { exit !(a == "4," && c == "1") }' "$data/after.json" || { cat "$data/after.json"; fail "the time machines on disk are not 4 in stock and 1 in the level"; }
echo "bought in the store window and the store scene, refused for too few coins, took a time machine along and used it with key 3"
