#!/bin/sh
# The dumped buildings of levels 0-100 at every difficulty, hashed together.
# A change to the generator that is meant to be only faster must keep the
# digest recorded in building-digest.sha256.
# usage: building-digest.sh NABBER WORKDIR [--print]
set -eu
nabber="$1"
work="$2"
here="$(cd "$(dirname "$0")" && pwd)"
rm -rf "$work"
mkdir -p "$work/out"
for d in Easy Normal Hard; do
    for n in $(seq 0 100); do echo "$d $n"; done
done | xargs -P 4 -n 2 sh -c '
    "$0" --dump-building --level "$3" --difficulty "$2" --data-dir "$1/data-$2-$3" > "$1/out/$2-$3.json" ||
        { echo "level $3 ($2) does not dump" >&2; exit 255; }' "$nabber" "$work" || exit 1
digest=$(for d in Easy Normal Hard; do
    for n in $(seq 0 100); do cat "$work/out/$d-$n.json"; done
done | sha256sum | cut -d" " -f1)
if [ "${3:-}" = "--print" ]; then
    echo "$digest"
    exit 0
fi
expected=$(cat "$here/building-digest.sha256")
if [ "$digest" != "$expected" ]; then
    echo "the buildings of levels 0-100 changed: digest $digest, recorded $expected" >&2
    exit 1
fi
echo "buildings of levels 0-100 in three difficulties unchanged ($digest)"
