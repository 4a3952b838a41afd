#!/bin/sh
# nabber --level 1 --difficulty Easy, played by the autopilot to the finish:
# the pass lands in the Easy scores, while the record keeps its Normal mode.
# Usage: difficulty-run.sh NABBER SAVETOOL DATA_DIR
set -eu
nabber=$1
savetool=$2
dir=$3
rm -rf "$dir"
mkdir -p "$dir"
fail() { echo "difficulty-run: $*"; exit 1; }
"$nabber" --headless --level 1 --difficulty Easy --autoplay best --data-dir "$dir" >"$dir/run.log" 2>&1 ||
    fail "the run failed (see $dir/run.log)"
grep -q 'autoplay result: level=1 difficulty=Easy skill=best outcome=won' "$dir/run.log" ||
    fail "the autopilot did not win level 1 in Easy (see $dir/run.log)"
"$savetool" dump "$dir"/settings.*.dat >"$dir/record.json" || fail "savetool cannot read the record"
grep -q '"difficultyMode": 2,' "$dir/record.json" || fail "the record's mode is not the player's Normal any more"
tr -d ' \n' <"$dir/record.json" | grep -q '"easyScores":\[{"Building":1,"Level":1,' || fail "the pass is not in the Easy scores"
tr -d ' \n' <"$dir/record.json" | grep -q '"normalScores":\[\]' || fail "the Easy run was recorded in Normal"
echo "level 1 in Easy: won, recorded in the Easy scores; the record keeps Normal"
