#!/bin/sh
# The same seed plays the same soak: two runs of seed 11 for the same number
# of frames write the same log (the clock is the soak's own, the input seeded,
# the frame time fixed).
# usage: soak-replays.sh NABBER DIR
set -u
nabber="$1"
dir="$2"
rm -rf "$dir"
mkdir -p "$dir"
for run in a b; do
    "$nabber" --headless --soak 3600 --frames 30000 --seed 11 --data-dir "$dir/$run" > "$dir/$run.out" 2>&1 || {
        echo "soak run $run failed:" >&2
        cat "$dir/$run.out" >&2
        exit 1
    }
    sed "s#$dir/$run#DATA#g" "$dir/$run/nabber.log" > "$dir/$run.log"
done
grep -q "level 1-1 started" "$dir/a.log" || { echo "the soak never started a level:" >&2; tail -20 "$dir/a.log" >&2; exit 1; }
diff "$dir/a.log" "$dir/b.log" > "$dir/diff.txt" || {
    echo "two soaks with seed 11 went different ways:" >&2
    head -20 "$dir/diff.txt" >&2
    exit 1
}
echo "the same $(wc -l < "$dir/a.log") log lines twice"
