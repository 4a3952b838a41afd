#!/bin/sh
# A level started with two time machines in its slot (as the overview leaves
# the record), played headless from a script that presses key 3: two items
# used, one press during the cool-down and one on the empty slot ignored, and
# the record on disk settled at the end.
# Usage: item-slot-level.sh NABBER SAVETOOL INPUT DATA_DIR
set -eu
nabber="$1"
savetool="$2"
input="$3"
data="$4"
rm -rf "$data"
mkdir -p "$data"
"$nabber" --headless --frames 3 --data-dir "$data" >/dev/null
save="$(ls "$data"/settings.*.dat)"
# Entry 6 is the time machine's: 3 left in stock, 2 taken along, not settled yet.
"$savetool" dump "$save" | awk '
  /"available"/ { n++; if (n == 7) sub(/[0-9]+/, "3") }
  /"activeCount"/ { m++; if (m == 7) sub(/[0-9]+/, "2") }
  /"inventoryNeedsSaving"/ { sub(/false/, "true") }
  { print }' >"$data/record.json"
"$savetool" write "$data/record.json" "$save" >/dev/null
"$nabber" --headless --level 1 --input "$input" --data-dir "$data" >"$data/run.log" 2>&1 || {
  echo "FAIL: the run ended with an error"; cat "$data/run.log"; exit 1; }
fail() { echo "FAIL: $1"; echo "--- log"; cat "$data/run.log"; exit 1; }
[ "$(grep -c ' - Available$' "$data/run.log")" -eq 2 ] || fail "not exactly two items used"
grep -q '^2 - Available$' "$data/run.log" || fail "the first press did not use one of two"
grep -q '^1 - Available$' "$data/run.log" || fail "the second press did not use the last"
[ "$(grep -c 'Starting Effect Type: Clock' "$data/run.log")" -eq 2 ] || fail "not two slow motions"
"$savetool" dump "$save" >"$data/after.json"
awk '/"available"/ { n++; if (n == 7) a = $2 } /"activeCount"/ { m++; if (m == 7) c = $2 }
     END { exit !(a == "3," && c == "0") }' "$data/after.json" || { echo "FAIL: the stock was not settled"; cat "$data/after.json"; exit 1; }
echo "two time machines used from the slot with key 3; the cool-down and the empty slot ignored presses; stock settled"
