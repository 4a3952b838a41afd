#!/bin/sh
# The soak notices a broken rule: a save file spoiled behind the game's back
# ends the run with exit code 1, naming the rule, the frame and the seed.
# usage: soak-catches.sh NABBER DATADIR
set -u
nabber="$1"
data="$2"
rm -rf "$data"
mkdir -p "$data"
"$nabber" --headless --soak 30 --seed 5 --data-dir "$data" > "$data/out.txt" 2> "$data/err.txt" &
pid=$!
# Wait for the game to write its save file, then spoil it. The game saves
# often (by atomic replace), and a spoil that lands while it saves is simply
# replaced: spoil again until the soak stops.
i=0
while [ -z "$(ls "$data"/settings.*.dat 2>/dev/null)" ] && [ $i -lt 200 ]; do sleep 0.1; i=$((i + 1)); done
while kill -0 $pid 2>/dev/null; do
    for f in "$data"/settings.*.dat; do printf 'not a save file' > "$f"; done
    sleep 0.05
done
wait $pid
rc=$?
if [ $rc -ne 1 ]; then
    echo "the soak exited with $rc on a spoiled save file" >&2
    cat "$data/out.txt" "$data/err.txt" >&2
    exit 1
fi
grep -q "invariant broken at frame [0-9]* in [A-Za-z]*: the save file does not read.*--seed 5" "$data/err.txt" || {
    echo "the soak did not name the save file, the frame and the seed:" >&2
    cat "$data/err.txt" >&2
    exit 1
}
cat "$data/err.txt"
