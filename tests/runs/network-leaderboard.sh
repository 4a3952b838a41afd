#!/usr/bin/env bash
# Two players on two data folders meet on one leaderboard through a server
# started by scripts/services.sh: each signs in at a real window (Xvfb,
# xdotool) with the network provider, typing a name, then passes level 1
# headless with the autopilot; the board then lists both, and the second
# player's LEADERBOARD window opens with it.
# Usage: network-leaderboard.sh NABBER BUILD_DIR DATA_DIR
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/xwindow.sh"
. "$here/../../scripts/pg-cluster.sh"
nabber=$1
build=$2
top=$3
rm -rf "$top"
mkdir -p "$top"
xwindow_init "$nabber" "$top/ann"
xwindow_display
services="$top/services"
stop_all() {
  xwindow_cleanup
  NABBER_BUILD_DIR="$build" "$here/../../scripts/services.sh" stop "$services" >/dev/null 2>&1
}
trap stop_all EXIT
port=$(pg_free_port)
out=$(NABBER_SERVER_PORT=$port NABBER_BUILD_DIR="$build" "$here/../../scripts/services.sh" start "$services" 2>&1) ||
  { echo "FAIL: the services did not start: $out"; exit 1; }
url="http://127.0.0.1:$port"

# Signs in through DAILY REWARDS -> game services window -> sign-in window.
sign_in() {
  local keep=$xvfb  # a new data folder, the same display
  xwindow_init "$nabber" "$top/$1"
  xvfb=$keep
  start_game "$data/stdout.log" --frames 7200 --services-url "$url"
  find_window 'Scene "MainMenuScene" loaded'
  sign_in_at_window "$2"
  wait_for "OXLUMEN-LOG - PlayGamesPlatform.Instance.Authenticate result == Success"
  wait_for "Game services: registered as player"
  kill "$game"; wait "$game" 2>/dev/null; game=""
  [ "$(stat -c %a "$data/network.sqlite")" = 600 ] || fail "network.sqlite is not private to its owner"
  grep -q "$(sqlite3 "$data/network.sqlite" 'SELECT token FROM account' 2>/dev/null || echo no-token-here)" "$data/nabber.log" &&
    fail "the token is in the log"
  ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    "$nabber" --headless --level 1 --autoplay best --data-dir "$data" >"$data/autoplay.log" 2>&1 ||
    fail "the autopilot's run of level 1 failed: $(tail -3 "$data/autoplay.log")"
  [ "$(sqlite3 "$data/network.sqlite" 'SELECT count(*) FROM outbox')" = 0 ] || fail "submissions of $2 still wait"
}
sign_in ann "Ann Nabber"
sign_in bob "Bob Nabber"

board=$(curl -fsS "$url/v1/leaderboards/leaderboard_high_scores_normal?limit=10")
for name in "Ann Nabber" "Bob Nabber"; do
  echo "$board" | grep -qF "\"name\":\"$name\"" || fail "$name is not on the board: $board"
done

# Bob's LEADERBOARD shows the board the server sent.
start_game "$data/stdout2.log" --frames 7200
find_window 'Scene "MainMenuScene" loaded'
click 780 650
wait_for "ui: shown WindowCanvas/LeaderboardWindow"
# The window itself lists both players, as the server sent them.
for name in "Ann Nabber" "Bob Nabber"; do
  wait_for "$name"
  grep -qE "ui: row \"[0-9]+ $name [0-9]+\"" "$log" || fail "the leaderboard window does not list $name"
done
keys Escape
echo "Ann and Bob signed in on two data folders, passed level 1, and both are on the server's board: $board"
