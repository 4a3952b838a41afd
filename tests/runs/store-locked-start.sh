#!/bin/sh
# Another copy of the game holds the game-services store while this one
# starts: the silent sign-in gives up after its short wait, the player stays
# opted in, and the notice saying so opens in the main menu, not in the
# start-up scene (which shows no windows).
# Usage: store-locked-start.sh NABBER DATA_DIR
set -eu
nabber=$1
dir=$2
command -v sqlite3 >/dev/null || { echo "sqlite3 (the command) is not installed"; exit 77; }
rm -rf "$dir"
mkdir -p "$dir"
store="$dir/gameservices.sqlite"
# An earlier run: the save file, the opt-in and the store with the player's name.
"$nabber" --headless --frames 2 --data-dir "$dir" >/dev/null
printf '{\n  "OptedInGameServices": 1\n}\n' > "$dir/preferences.json"
sqlite3 "$store" <<'SQL'
CREATE TABLE profile (id INTEGER PRIMARY KEY CHECK (id = 1), player_name TEXT NOT NULL);
CREATE TABLE achievements (id TEXT PRIMARY KEY, steps INTEGER NOT NULL DEFAULT 0, percent REAL NOT NULL DEFAULT 0,
                           unlocked INTEGER NOT NULL DEFAULT 0, unlocked_at INTEGER);
CREATE TABLE scores (board TEXT NOT NULL, player TEXT NOT NULL, value INTEGER NOT NULL, achieved_at INTEGER NOT NULL);
CREATE INDEX scores_by_board ON scores (board, value DESC);
CREATE TABLE saved_games (name TEXT PRIMARY KEY, description TEXT NOT NULL, played INTEGER NOT NULL,
                          modified INTEGER NOT NULL, cover BLOB NOT NULL, data BLOB NOT NULL);
INSERT INTO profile VALUES (1, 'Ned');
PRAGMA user_version = 1;
SQL

# The other copy: an exclusive lock, held until this script lets go.
mkfifo "$dir/hold"
sqlite3 "$store" < "$dir/hold" > /dev/null 2>&1 &
holder=$!
exec 3>"$dir/hold"
# It waits for the probes below: one reading at that moment would make it
# give up the lock at once.
echo ".timeout 10000" >&3
echo "BEGIN EXCLUSIVE;" >&3
tries=0
while sqlite3 -cmd ".timeout 0" "$store" "PRAGMA user_version" >/dev/null 2>&1; do
    tries=$((tries + 1))
    [ "$tries" -lt 400 ] || { echo "the other process never took the lock in 20 s"; exit 1; }
    sleep 0.05
done

"$nabber" --headless --frames 30 --data-dir "$dir" > "$dir/run.log" 2>&1 || { cat "$dir/run.log"; exit 1; }
echo "COMMIT;" >&3
exec 3>&-
wait "$holder"

fail() { echo "$1"; cat "$dir/run.log"; exit 1; }
grep -q "is locked by another program" "$dir/run.log" || fail "the log does not say the store is locked"
grep -q '"OptedInGameServices": 1' "$dir/preferences.json" || fail "the opt-in was cleared"
grep -q "cannot open the window" "$dir/run.log" && fail "a window was opened where none can be"
[ "$(grep -c 'GameServicesNotSuccessfulWindow displayed.' "$dir/run.log")" = 1 ] || fail "the notice was not shown once"
awk '/Scene "MainMenuScene" loaded/ { menu = NR } /GameServicesNotSuccessfulWindow displayed./ { shown = NR }
     END { exit !(menu && shown > menu) }' "$dir/run.log" || fail "the notice was not shown in the main menu"
echo "locked store at start-up: opted in still, notice shown in the main menu"
