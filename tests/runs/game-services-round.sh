#!/usr/bin/env bash
# A player at a real window (under Xvfb, driven by xdotool) signs in to the
# local game services from the main menu, typing a name into the sign-in
# window, collects the day's reward, opens the achievements and the
# leaderboard, and quits. The --trace-ui lines, the game's log lines and the
# analytics file tell what happened.
# Usage: game-services-round.sh NABBER DATA_DIR
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/xwindow.sh"
xwindow_init "$1" "$2"
xwindow_display
start_game "$data/stdout.log" --frames 7200
find_window 'Scene "MainMenuScene" loaded'

# The player types a name of their own.
sign_in_at_window "Ned Nabber"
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
game_quits "the game"
grep -q '"event":"RewardAccepted"' "$data/analytics.jsonl" 2>/dev/null || fail "analytics.jsonl holds no RewardAccepted event"
echo "signed in as Ned Nabber, collected the day's reward, opened the achievements and the leaderboard, quit"
