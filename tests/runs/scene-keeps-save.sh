#!/bin/sh
# A player's save with 100 passed levels, then the game started straight in a
# scene with --scene: the settings scene (which saves as it is left) and the
# fail scene (which saves after counting) keep the 100 passes, and the level
# menu opens on the last page, the one after the 100th level.
# Usage: scene-keeps-save.sh NABBER SAVETOOL DATA_DIR
set -eu
nabber="$1"
savetool="$2"
data="$3"
rm -rf "$data"
mkdir -p "$data"
fail() { echo "FAIL: $1"; echo "--- log"; cat "$data/run.log" 2>/dev/null; exit 1; }
passed() { "$savetool" dump "$data"/settings.*.dat | grep -c '"LevelPassed": true' || true; }

# A first start makes this device's record; 100 passed levels go into it.
"$nabber" --headless --frames 5 --data-dir "$data" >"$data/run.log" 2>&1 || fail "the first start failed"
"$savetool" dump "$data"/settings.*.dat >"$data/fresh.json" || fail "savetool cannot read the first record"
scores="$(i=1; while [ $i -le 100 ]; do
  [ $i -gt 1 ] && printf ','
  printf '{"Building": 1, "Level": %d, "Value": %d, "Stars": 3, "ObtainedDate": {"ticks": 0, "kind": "Utc"}, "LevelsPassed": 1, "LevelsFailed": 0, "LevelPassed": true}' $i $((i * 10))
  i=$((i + 1))
done)"
sed -e "s/\"normalScores\": \[\]/\"normalScores\": [$scores]/" -e 's/"lastLevelPassed": 0/"lastLevelPassed": 100/' \
  "$data/fresh.json" >"$data/player.json"
"$savetool" write "$data/player.json" "$data"/settings.*.dat || fail "savetool cannot write the player's record"
[ "$(passed)" -eq 100 ] || fail "the player's record does not hold 100 passed levels"

for scene in SettingsMenuScene FailScene; do
  "$nabber" --headless --scene "$scene" --frames 30 --data-dir "$data" >"$data/run.log" 2>&1 || fail "--scene $scene ended with an error"
  grep -q "^Scene \"$scene\" loaded" "$data/run.log" || fail "--scene $scene never showed the scene"
  n="$(passed)"
  [ "$n" -eq 100 ] || fail "--scene $scene left $n passed levels of 100"
  echo "--scene $scene: the 100 passed levels are kept"
done

"$nabber" --headless --scene LevelMenuScene --frames 5 --trace-ui --data-dir "$data" >"$data/run.log" 2>&1 ||
  fail "--scene LevelMenuScene ended with an error"
grep -q 'level menu opens on page 17, 100 levels passed' "$data/run.log" || fail "the level menu did not open on the page after the 100th level"
echo "--scene LevelMenuScene: opens on page 17, with the player's progress"

"$nabber" --headless --scene NoSuchScene --frames 5 --data-dir "$data" >"$data/run.log" 2>&1 && fail "an unknown scene started"
grep -q 'cannot start: the scene "NoSuchScene" did not load' "$data/run.log" || fail "an unknown scene gave no message"
[ "$(passed)" -eq 100 ] || fail "an unknown scene changed the record"
echo "--scene NoSuchScene: refused, the record untouched"
