#!/bin/sh
# The level endings played headless from committed input scripts, each
# checked in the save file afterwards with savetool:
#   1. the tutorial through its windows to "SuccessScene": nothing recorded;
#   2. level 1 to the finish and "SuccessScene": the pass recorded, level 1
#      the last passed (so the level menu opens level 2);
#   3. level 1 again to a catch by a flying platform and "FailScene": the
#      failure counted beside the pass.
# The finish script is slower than the platforms, so that run keeps them
# rising (--slow-platforms); the catch meets them as they are.
# Usage: result-scenes.sh NABBER SAVETOOL INPUT_DIR DATA_DIR
set -eu
nabber="$1"
savetool="$2"
inputs="$3"
data="$4"
rm -rf "$data"
mkdir -p "$data"
fail() { echo "FAIL: $1"; echo "--- log"; cat "$data/run.log"; echo "--- record"; cat "$data/record.json" 2>/dev/null; exit 1; }
play() {  # LEVEL SCRIPT SCENE [OPTION...]
  level="$1" script="$2" scene="$3"
  shift 3
  "$nabber" --headless --level "$level" --keyboard --input "$inputs/$script" --data-dir "$data" "$@" >"$data/run.log" 2>&1 ||
    fail "the run of $script ended with an error"
  grep -q "^Scene \"$scene\" loaded" "$data/run.log" || fail "$script never reached $scene"
  grep -q 'PauseOrUnpause - New State: True' "$data/run.log" && fail "$script paused the game: an Escape meant for a window"
  "$savetool" dump "$data"/settings.*.dat >"$data/record.json" || fail "savetool cannot read the record"
}
field() { grep -c "\"$1\": $2" "$data/record.json" || true; }

play 0 finish-tutorial.input SuccessScene
[ "$(field normalScores '\[\]')" -eq 1 ] || fail "the tutorial recorded a score"
[ "$(field lastLevelPassed 0)" -eq 1 ] || fail "the tutorial counted as a passed level"
for hint in TutorialSlow TutorialTimeMachine TutorialAdrenalinePotion TutorialInvisibilityPotion TutorialStun TutorialGameOver; do
  grep -q "tutorial hint $hint at frame" "$data/run.log" || fail "the tutorial never showed the $hint hint"
done
echo "tutorial: through its windows (a slowing cop, the pick-ups, a laser, a scorpion's poison) to SuccessScene, nothing recorded"

play 1 finish-level-1.input SuccessScene
[ "$(field lastLevelPassed 1)" -eq 1 ] || fail "level 1 is not the last passed"
[ "$(field LevelPassed true)" -eq 1 ] || fail "level 1 not marked passed"
[ "$(field LevelsPassed 1)" -eq 1 ] || fail "the pass not counted once"
[ "$(field showTutorial false)" -eq 1 ] || fail "the tutorial flag survived a level"
echo "level 1: to the finish and SuccessScene, the pass recorded; level 2 opens"

play 1 caught-level-1.input FailScene
[ "$(field LevelsFailed 1)" -eq 1 ] || fail "the catch not counted once"
[ "$(field LevelsPassed 1)" -eq 1 ] || fail "the earlier pass was lost"
echo "level 1 again: caught, FailScene counted the failure"
