#!/bin/sh
# The autopilot plays through the hero's input source alone: its keys,
# recorded as a script and replayed, take the hero down the same way to the
# same place (level 12 in Normal: guards, a laser, one-way platforms).
# Usage: autoplay-replays.sh NABBER DATA_DIR
set -eu
nabber=$1
dir=$2
rm -rf "$dir"
mkdir -p "$dir/auto" "$dir/replay"
fail() { echo "autoplay-replays: $*"; exit 1; }
"$nabber" --headless --level 12 --autoplay best --record "$dir/run.input" --data-dir "$dir/auto" >"$dir/auto.log" 2>&1 ||
    fail "the autopilot's run failed (see $dir/auto.log)"
grep -q 'autoplay result: level=12 difficulty=Normal skill=best outcome=won' "$dir/auto.log" ||
    fail "the autopilot did not win level 12 (see $dir/auto.log)"
"$nabber" --headless --level 12 --keyboard --input "$dir/run.input" --data-dir "$dir/replay" >"$dir/replay.log" 2>&1 ||
    fail "the replay failed (see $dir/replay.log)"
ended() { grep -E '^hero at \(' "$1" | head -1; }
[ -n "$(ended "$dir/auto.log")" ] || fail "the autopilot's run did not say where the hero ended"
[ "$(ended "$dir/auto.log")" = "$(ended "$dir/replay.log")" ] ||
    fail "the replay ended elsewhere: '$(ended "$dir/replay.log")' after '$(ended "$dir/auto.log")'"
grep -q '^Scene "SuccessScene" loaded' "$dir/replay.log" || fail "the replay did not reach the exit"
echo "level 12: the autopilot's keys alone replay its run to the exit: $(ended "$dir/replay.log")"
