#!/bin/sh
# The same seed plays the same soak: two runs of seed 11 write the same log
# for as far as the shorter one got (the clock is the soak's own, the input
# seeded, the frame time fixed).
# usage: soak-replays.sh NABBER DIR
set -u
nabber="$1"
dir="$2"
rm -rf "$dir"
mkdir -p "$dir"
for run in a b; do
    "$nabber" --headless --soak 4 --seed 11 --data-dir "$dir/$run" > "$dir/$run.out" 2>&1 || {
        echo "soak run $run failed:" >&2
        cat "$dir/$run.out" >&2
        exit 1
    }
    # Without the folder's name, and without the lines of the quit.
    sed "s#$dir/$run#DATA#g" "$dir/$run/nabber.log" > "$dir/$run.log"
done
la=$(wc -l < "$dir/a.log")
lb=$(wc -l < "$dir/b.log")
n=$(( (la < lb ? la : lb) - 20 ))
if [ "$n" -lt 200 ]; then
    echo "the soak's log is too short to compare ($la and $lb lines)" >&2
    exit 1
fi
head -n "$n" "$dir/a.log" > "$dir/a.head"
head -n "$n" "$dir/b.log" > "$dir/b.head"
grep -q "started" "$dir/a.head" || { echo "no level started in the first $n lines" >&2; exit 1; }
diff "$dir/a.head" "$dir/b.head" > "$dir/diff.txt" || {
    echo "two soaks with seed 11 went different ways:" >&2
    head -20 "$dir/diff.txt" >&2
    exit 1
}
echo "the same $n log lines twice"
