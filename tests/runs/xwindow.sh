# The part every scripted run at a real window shares: Xvfb on a free display,
# the game started on it with --trace-ui, and a player's keys and mouse through
# xdotool. Sourced by bash scripts; each keeps only what its player does.
#
#   xwindow_init NABBER DATA_DIR [WAIT_SECONDS]  skip (77) without Xvfb/xdotool, a fresh data folder
#   xwindow_display                              Xvfb up, DISPLAY set, both ended on exit
#   start_game STDOUT_FILE [ARGS...]             the game in the background ($game)
#   find_window LOG_LINE [NAME_REGEX]            waits for the line, then the window ($win)
#   wait_for LOG_LINE                            the line in the log within WAIT_SECONDS
#   keys KEY...   click X Y [TRACE]              TRACE: what "ui: ..." says after the click
#   game_quits WHAT                              the game ends by itself within 5 s, with code 0
#
# click_pause (default 0.15 s) is how long a click is given before the next step.

xwindow_init() {
  nabber="$1"
  data="$2"
  wait_seconds="${3:-10}"
  click_pause="${click_pause:-0.15}"
  for tool in Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIPPED: $tool is not installed (scripts/test.sh installs it)"
      exit 77
    fi
  done
  rm -rf "$data"
  mkdir -p "$data"
  log="$data/nabber.log"
  game=""
  game_out="$data/stdout.log"
  xvfb=""
}

xwindow_cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
}

xwindow_display() {
  # Xvfb picks a free display and writes its number to fd 3.
  Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp >"$data/xvfb.log" 2>&1 3>"$data/display" &
  xvfb=$!
  trap xwindow_cleanup EXIT
  for _ in $(seq 100); do [ -s "$data/display" ] && break; sleep 0.1; done
  [ -s "$data/display" ] || { echo "FAIL: Xvfb did not start"; cat "$data/xvfb.log"; exit 1; }
  export DISPLAY=":$(tr -d '\n' <"$data/display")"
}

fail() {
  echo "FAIL: $1"
  echo "--- log"; cat "$log" 2>/dev/null; echo "--- stdout"; cat "$game_out" 2>/dev/null
  exit 1
}

start_game() {
  game_out="$1"
  shift
  # Under the sanitizers: the X11 and dbus libraries SDL opens and closes
  # itself leave allocations no stack can name, so a window run checks
  # everything but leaks (the headless runs check those).
  ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$nabber" --data-dir "$data" --trace-ui "$@" >"$game_out" 2>&1 &
  game=$!
}

wait_for() {
  for _ in $(seq $((wait_seconds * 20))); do
    grep -qF -- "$1" "$log" 2>/dev/null && return 0
    kill -0 "$game" 2>/dev/null || break
    sleep 0.05
  done
  fail "never saw '$1'"
}

find_window() {
  wait_for "$1"
  win="$(timeout 10 xdotool search --sync --name "${2:-^Nabber Ned\$}" | head -1)"
  [ -n "$win" ] || { cat "$data/xvfb.log"; fail "no game window on $DISPLAY"; }
  timeout 5 xdotool windowfocus --sync "$win" 2>/dev/null || true
  sleep 0.3
}

keys() { for k in "$@"; do timeout 5 xdotool key --window "$win" "$k"; sleep 0.15; done; }

click() {
  timeout 5 xdotool mousemove --window "$win" "$1" "$2" click 1
  sleep "$click_pause"
  [ $# -lt 3 ] || wait_for "ui: $3"
}

# From the main menu, signs in: DAILY REWARDS asks for the game services, their
# window's SIGN IN (the focus, which also opts in) opens the sign-in window,
# where NAME replaces the suggested name (kept when NAME is empty).
sign_in_at_window() {
  click 220 650
  wait_for "ui: shown WindowCanvas/GameServicesWindow"
  keys Return
  wait_for "ui: shown WindowCanvas/SignInWindow"
  if [ -n "${1:-}" ]; then
    for _ in $(seq 40); do timeout 5 xdotool key --window "$win" BackSpace; done
    timeout 5 xdotool type --window "$win" --delay 60 "$1"
    sleep 0.3
  fi
  keys Return
}

game_quits() {
  for _ in $(seq 100); do kill -0 "$game" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$game" 2>/dev/null && fail "$1 did not quit"
  wait "$game"
  local rc=$?
  game=""
  [ "$rc" -eq 0 ] || fail "$1 ended with code $rc"
}
