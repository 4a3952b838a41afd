#!/usr/bin/env bash
# A player at a real window (under Xvfb, driven by xdotool) signs in to the
# local game services from the main menu, typing a name into the sign-in
# window, collects the day's reward, opens the achievements and the
# leaderboard, and quits. The --trace-ui lines, the game's log lines and the
# analytics file tell what happened.
# Usage: game-services-round.sh NABBER DATA_DIR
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

SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$nabber" --data-dir "$data" --trace-ui --frames 7200 >"$data/stdout.log" 2>&1 &
game=$!

fail() {
  echo "FAIL: $1"
  echo "--- log"; cat "$log" 2>/dev/null; echo "--- stdout"; cat "$data/stdout.log"
  exit 1
}
wait_for() {  # a log line, within 10 s
  for _ in $(seq 200); do
    grep -qF -- "$1" "$log" 2>/dev/null && return 0
    kill -0 "$game" 2>/dev/null || break
    sleep 0.05
  done
  fail "never saw '$1'"
}
keys() { for k in "$@"; do timeout 5 xdotool key --window "$win" "$k"; sleep 0.15; done; }
click() { timeout 5 xdotool mousemove --window "$win" "$1" "$2" click 1; sleep 0.15; }

wait_for 'Scene "MainMenuScene" loaded'
win="$(timeout 10 xdotool search --sync --name '^Nabber Ned$' | head -1)"
[ -n "$win" ] || { echo "FAIL: no game window on $DISPLAY"; cat "$data/xvfb.log"; exit 1; }
timeout 5 xdotool windowfocus --sync "$win" 2>/dev/null || true
sleep 0.3

# DAILY REWARDS first asks for the game services; SIGN IN (the focus) opens the sign-in window.
click 220 650
wait_for "ui: shown WindowCanvas/GameServicesWindow"
keys Return
wait_for "ui: shown WindowCanvas/SignInWindow"
# The suggested name goes, the player's own is typed.
for _ in $(seq 40); do timeout 5 xdotool key --window "$win" BackSpace; done
timeout 5 xdotool type --window "$win" --delay 60 "Ned Nabber"
sleep 0.3
keys Return
wait_for "OXLUMEN-LOG - PlayGamesPlatform.Instance.Authenticate result == Success"
grep -qF "Created the game-services store" "$log" || fail "no store was created"
name="$(sqlite3 "$data/gameservices.sqlite" 'SELECT player_name FROM profile' 2>/dev/null || true)"
if command -v sqlite3 >/dev/null && [ "$name" != "Ned Nabber" ]; then fail "the player is called '$name', not 'Ned Nabber'"; fi

# The day's reward: the one TAKE button has the focus.
click 220 650
wait_for "ui: shown WindowCanvas/DailyRewardWindow"
keys Return
wait_for "ProcessReward: PASS. Reward: 'com.oxlumen.3coins'"
wait_for "ui: shown WindowCanvas/DailyRewardAcceptedWindow"
keys Escape
wait_for "ui: hidden WindowCanvas/DailyRewardAcceptedWindow-1"
keys Escape
wait_for "ui: hidden WindowCanvas/DailyRewardWindow-1"

# The two screens, each closed with Escape.
click 500 650
wait_for "ui: shown WindowCanvas/AchievementsWindow"
keys Escape
wait_for "ui: hidden WindowCanvas/AchievementsWindow-1"
click 780 650
wait_for "ui: shown WindowCanvas/LeaderboardWindow"
keys Escape
wait_for "ui: hidden WindowCanvas/LeaderboardWindow-1"

click 640 528
wait_for "ui: click Canvas/Quit"
for _ in $(seq 100); do kill -0 "$game" 2>/dev/null || break; sleep 0.05; done
kill -0 "$game" 2>/dev/null && fail "the game did not quit"
wait "$game"
rc=$?
game=""
[ "$rc" -eq 0 ] || fail "the game ended with code $rc"
grep -q '"event":"RewardAccepted"' "$data/analytics.jsonl" 2>/dev/null || fail "analytics.jsonl holds no RewardAccepted event"
echo "signed in as Ned Nabber, collected the day's reward, opened the achievements and the leaderboard, quit"
