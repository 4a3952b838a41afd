#!/bin/sh
# The game on a full disk: a level passed there cannot be saved, and the
# success scene says so; the save file stays as it was; the next start, with
# room again, tells the player that the last game could not save. The disk is
# a small tmpfs of the test's own (a private mount namespace); where that is
# not possible, a data folder the game may not write to.
# Usage: full-disk.sh NABBER DATA_DIR INPUT
set -eu
nabber=$1
dir=$2
input=$3
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

if [ "${NABBER_FULL_DISK:-}" = "" ]; then
    rm -rf "$dir" "$dir.out"
    mkdir -p "$dir" "$dir.out"
    if unshare -rm true 2>/dev/null; then
        NABBER_FULL_DISK=tmpfs exec unshare -rm sh "$0" "$@"
    elif [ "$(id -u)" != 0 ]; then
        NABBER_FULL_DISK=readonly exec sh "$0" "$@"
    fi
    echo "skipped: no mount namespace, and as root every folder can be written"
    exit 77
fi

out="$dir.out"
fail() { echo "FAIL: $1"; exit 1; }
has() { grep -q -- "$1" "$2" || { cat "$2"; fail "$3"; }; }

if [ "$NABBER_FULL_DISK" = tmpfs ]; then
    mount -t tmpfs -o size=1m tmpfs "$dir"
    reason="No space left on device"
else
    reason="Permission denied"
fi

"$nabber" --headless --frames 5 --data-dir "$dir" > "$out/first.log" 2>&1
save=$(ls "$dir"/settings.*.dat)
cp "$save" "$out/before.dat"

if [ "$NABBER_FULL_DISK" = tmpfs ]; then
    dd if=/dev/zero of="$dir/filler" bs=4096 > /dev/null 2>&1 || true
else
    chmod a-w "$dir"
fi

"$nabber" --headless --level 1 --keyboard --slow-platforms --trace-ui --input "$input" --data-dir "$dir" \
    > "$out/full.log" 2>&1 || { cat "$out/full.log"; fail "the run on the full disk did not end well"; }
has "Could not save the progress to $save: .*$reason" "$out/full.log" "the failed save is not logged"
sed -n '/Scene "SuccessScene" loaded/,$p' "$out/full.log" > "$out/success.log"
has "Notice \"PROGRESS NOT SAVED\": Your progress could not be saved ($reason)" "$out/success.log" \
    "the success scene shows no notice"
has "ui: shown WindowCanvas/SaveNoticeWindow" "$out/success.log" "the notice window is not shown"
has "Saving the progress again: the last save failed" "$out/full.log" "quitting does not try again"
cmp -s "$save" "$out/before.dat" || fail "the save file changed"
[ "$(head -n 1 "$dir/save-status")" = unsaved ] || fail "the failed save is not marked"

if [ "$NABBER_FULL_DISK" = tmpfs ]; then rm "$dir/filler"; else chmod u+w "$dir"; fi

"$nabber" --headless --frames 10 --trace-ui --data-dir "$dir" > "$out/next.log" 2>&1
sed -n '/Scene "MainMenuScene" loaded/,$p' "$out/next.log" > "$out/menu.log"
has "Notice \"PROGRESS NOT SAVED\": Your last game ended before its progress could be saved ($reason" \
    "$out/menu.log" "the next start does not tell of the unsaved game on the main menu"
"$nabber" --headless --frames 10 --data-dir "$dir" > "$out/again.log" 2>&1
if grep -q "Notice " "$out/again.log"; then cat "$out/again.log"; fail "the notice comes again"; fi
echo "full disk ($NABBER_FULL_DISK): the failed save is shown, the file kept, the next start told"
