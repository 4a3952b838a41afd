#!/usr/bin/env bash
# Frame pacing in a real window under Xvfb: a minute of soak play (random
# seeded input through the scenes) with vsync as the game asks for it and
# with vsync off; prints the median, the 99th percentile and the longest
# frame outside scene loads (a load's frame and the two after it), and how
# many frames took more than twice the median.
# usage: scripts/frame-pacing.sh [SECONDS] [NABBER]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
seconds="${1:-60}"
nabber="${2:-$(dirname "$here")/build/bin/nabber}"
work="$(mktemp -d)"
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
display=":$((80 + RANDOM % 100))"
Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp > /dev/null 2>&1 &
xvfb=$!
sleep 1
printf "%-10s %8s %8s %8s %8s %8s %10s\n" mode frames median p99 longest "2x-med" "over 2x"
for mode in vsync novsync; do
  env_vsync=()
  [ "$mode" = novsync ] && env_vsync=(SDL_RENDER_VSYNC=0)
  env DISPLAY="$display" SDL_AUDIODRIVER=dummy "${env_vsync[@]}" "$nabber" --soak "$seconds" --seed 3 \
      --data-dir "$work/data-$mode" --frame-times "$work/$mode.txt" > "$work/$mode.out" 2>&1 || {
    echo "the $mode run failed:" >&2; tail -5 "$work/$mode.out" >&2; exit 1; }
  # Frame number, milliseconds and scene of every frame outside the loads.
  awk '{ ms[NR] = $1; scene[NR] = $2; load[NR] = $3 }
       END { for (i = 1; i <= NR; ++i)
               if (!(load[i] == 1 || (i > 1 && load[i-1] == 1) || (i > 2 && load[i-2] == 1)))
                 print i, ms[i], scene[i] }' "$work/$mode.txt" > "$work/$mode.kept"
  sort -g -k2 "$work/$mode.kept" | awk -v mode="$mode" -v limit_file="$work/$mode.limit" '
    { v[++n] = $2 }
    END {
      med = v[int((n + 1) / 2)]; p99 = v[int(n * 0.99)]; top = v[n]
      over = 0
      for (i = 1; i <= n; ++i) if (v[i] > 2 * med) ++over
      printf "%-10s %8d %8.2f %8.2f %8.2f %8.2f %10d\n", mode, n, med, p99, top, 2 * med, over
      printf "%.3f\n", 2 * med > limit_file
    }'
  limit="$(cat "$work/$mode.limit")"
  # The long ones, so a developer can find them in the frame-times file.
  awk -v limit="$limit" '$2 > limit { printf "           frame %d: %.2f ms in %s\n", $1, $2, $3 }' "$work/$mode.kept"
done
