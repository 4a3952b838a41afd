#!/bin/sh
# The files nabber writes where it is told (--screenshot, --record,
# --frame-times) are regular files only: a device or a FIFO at the path is
# refused with a message and left alone, and the run fails.
# Usage: output-files.sh NABBER WORK_DIR
set -eu
nabber=$1
dir=$2
rm -rf "$dir"
mkdir -p "$dir"
fail() { echo "$*"; exit 1; }

# Expects exit code $1 and the message $2 from the rest of the line.
refused() {
    want=$1 text=$2
    shift 2
    rc=0
    "$nabber" --headless --frames 2 --data-dir "$dir/data" "$@" >"$dir/out" 2>&1 || rc=$?
    [ "$rc" = "$want" ] || { cat "$dir/out"; fail "$*: exit code $rc, not $want"; }
    grep -qF "$text" "$dir/out" || { cat "$dir/out"; fail "$*: no \"$text\""; }
}

refused 1 "cannot save the screenshot: /dev/full is not a regular file; it is left as it is" --screenshot /dev/full
[ -c /dev/full ] || fail "/dev/full is no longer a device"

mkfifo "$dir/fifo"
refused 2 "cannot record: $dir/fifo is not a regular file" --record "$dir/fifo"
refused 2 "cannot write the frame times: $dir/fifo is not a regular file" --frame-times "$dir/fifo"
refused 1 "cannot save the screenshot: $dir/fifo is not a regular file" --screenshot "$dir/fifo"
[ -p "$dir/fifo" ] || fail "the FIFO was replaced"
# A character device (only root may make one; elsewhere the FIFO stands in).
if mknod "$dir/device" c 1 7 2>/dev/null; then
    refused 2 "cannot record: $dir/device is not a regular file" --record "$dir/device"
    refused 2 "cannot write the frame times: $dir/device is not a regular file" --frame-times "$dir/device"
    [ -c "$dir/device" ] || fail "the character device was replaced"
fi

# Regular files are written, whole.
"$nabber" --headless --frames 3 --data-dir "$dir/data" --screenshot "$dir/shot.png" \
    --frame-times "$dir/times.txt" >"$dir/out" 2>&1 || { cat "$dir/out"; fail "the plain run failed"; }
[ "$(head -c 4 "$dir/shot.png" | od -An -c | tr -d ' ')" = "211PNG" ] || fail "shot.png is not a PNG picture"
[ "$(wc -l < "$dir/times.txt")" -eq 2 ] || fail "times.txt does not hold two frames"
echo "output files refused where they must be, written where they may"
