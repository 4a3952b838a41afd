#!/bin/sh
# A save cut off by a kill leaves a temporary file beside the preferences; the
# next start of the game removes it and keeps the preferences.
# Usage: stale-temporaries.sh NABBER DATA_DIR
set -eu
nabber=$1
dir=$2
rm -rf "$dir"
mkdir -p "$dir"
( sh -c 'exit 0' ) &
gone=$!
wait "$gone"
echo '{}' > "$dir/preferences.json"
echo 'half a save' > "$dir/preferences.json.tmp-$gone"
"$nabber" --headless --frames 2 --data-dir "$dir" >/dev/null
if [ -e "$dir/preferences.json.tmp-$gone" ]; then
    echo "the stale preferences.json.tmp-$gone is still there"
    exit 1
fi
[ -e "$dir/preferences.json" ] || { echo "the preferences are gone"; exit 1; }
grep -q "removed preferences.json.tmp-$gone" "$dir/nabber.log" || { echo "the log does not say so"; exit 1; }
echo "stale temporary file removed"
