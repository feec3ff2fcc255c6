#!/usr/bin/env bash
# Makes the README's screenshots from the game itself: Level1 at its start,
# in a run of coins and facing a raccoon (the autopilot playing), with the
# HUD, at 16:9 (1920x1080), 4:3 (1600x1200, tablets) and 19.5:9 (2340x1080,
# phones). Drawn by Mesa's software renderer with no display, at a fixed
# frame time: the same pictures every time.
#   scripts/screenshots.sh [build dir]   (default: build; writes docs/screenshots/)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=docs/screenshots
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

# name, frames, whether the autopilot plays
shots=(
    "level1-start 130 no"
    "level1-coins 190 yes"
    "level1-raccoon 2470 yes"
)
sizes=("1920 1080" "1600 1200" "2340 1080")

jobs_max=${HATHEIST_SCREENSHOT_JOBS:-3}
for shot in "${shots[@]}"; do
    read -r name frames pilot <<<"$shot"
    for size in "${sizes[@]}"; do
        read -r w h <<<"$size"
        args=(--scene Level1 --frames "$frames" --fixed-dt 0.0166667 --width "$w" --height "$h"
              --data-dir "$data/$name-$w" --screenshot "$out/$name-${w}x$h.png")
        [[ $pilot == yes ]] && args+=(--autopilot)
        SDL_VIDEODRIVER=offscreen "$build/app/hatheist" "${args[@]}" 2>"$data/$name-$w.log" &
        while (( $(jobs -rp | wc -l) >= jobs_max )); do wait -n || true; done
    done
done
wait || true
status=0
for shot in "${shots[@]}"; do
    read -r name _ _ <<<"$shot"
    for size in "${sizes[@]}"; do
        read -r w h <<<"$size"
        if [[ -s $out/$name-${w}x$h.png ]]; then
            echo "$out/$name-${w}x$h.png"
        else
            echo "no picture $out/$name-${w}x$h.png:" >&2
            cat "$data/$name-$w.log" >&2
            status=1
        fi
    done
done
exit $status
