#!/bin/sh
# A scene that does not load ends a run without a window with exit code 1 and
# the reason, instead of waiting for ever on the screen before it. The broken
# scene here is the level's, nested far too deep, found before the game's own data.
# Usage: scene-load-failure.sh NABBER WORK_DIR
set -eu
nabber=$1
dir=$2
rm -rf "$dir"
mkdir -p "$dir/assets/scenes"
{
    printf '{"objects": '
    head -c 25000 /dev/zero | tr '\0' '['
    head -c 25000 /dev/zero | tr '\0' ']'
    printf '}\n'
} > "$dir/assets/scenes/LevelScene.json"
rc=0
NABBER_ASSETS="$dir/assets" timeout 120 "$nabber" --headless --level 1 --data-dir "$dir/data" \
    >"$dir/out" 2>"$dir/err" || rc=$?
[ "$rc" = 1 ] || { cat "$dir/out" "$dir/err"; echo "exit code $rc, not 1"; exit 1; }
grep -qF "nabber: the scene \"LevelScene\" did not load: $dir/assets/scenes/LevelScene.json:1: nested more than 128 levels deep" "$dir/err" ||
    { cat "$dir/err"; echo "standard error does not name the scene, the file and the reason"; exit 1; }
echo "the broken level scene ended the run with exit code 1 and its reason"
