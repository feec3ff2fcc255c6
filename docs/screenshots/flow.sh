#!/usr/bin/env bash
# Pictures of a level's dialogs, from the game itself, at 16:9, 4:3 and
# 19.5:9, drawn by Mesa's software renderer with no display: the pause
# dialog and its settings drawer over Level1 (taps on the pause button,
# then on the cog), and the fail dialog after the hero has run into spikes
# until it had no hit points left. The fail dialog draws over the black
# level; on 16:9 it comes from the Sandbox's spikes (tests/fixtures/input/
# flow-spikes.txt), on the other screens from the small level of
# tests/fixtures/flow, whose camera is fixed (the Sandbox's dolly camera
# frames by the screen's shape, and the stick steers by the camera).
# The README's pictures are these at half size (the canvas is laid out by
# the screen's height, so they show the same picture).
#   docs/screenshots/flow.sh [build dir] [output folder] [divisor: 1 (default) or 2]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
out=${2:-docs/screenshots}
div=${3:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The game's content with the fixture level's scenes added, as links.
mkdir -p "$work/content/scenes"
for e in content/*; do [ "$(basename "$e")" = scenes ] || ln -s "$PWD/$e" "$work/content/"; done
for s in content/scenes/*.json tests/fixtures/flow/scenes/*.json; do ln -sf "$PWD/$s" "$work/content/scenes/"; done

# A tap at a canvas point (1080 units high; x from the left, or from the
# right edge when negative; y from the top).
tap() {  # frame width height x y
    awk -v f="$1" -v w="$2" -v h="$3" -v x="$4" -v y="$5" 'BEGIN {
        s = h / 1080; cw = w / s; px = (x < 0 ? cw + x : x) * s; py = y * s
        printf "%d pointer down %.0f %.0f\n%d pointer up %.0f %.0f\n", f, px, py, f + 2, px, py }'
}

shoot() {  # name width height frames input [more arguments]
    local name=$1 w=$2 h=$3 frames=$4 input=$5
    shift 5
    SDL_VIDEODRIVER=offscreen "$build/app/hatheist" --frames "$frames" --fixed-dt 0.0166667 --width "$w" \
        --height "$h" --data-dir "$work/data-$name-${w}x$h" --input "$input" "$@" \
        --screenshot "$out/$name-${w}x$h.png" 2>/dev/null
    echo "$out/$name-${w}x$h.png"
}

for size in 1920x1080 1600x1200 2340x1080; do
    w=$((${size%x*} / div)) h=$((${size#*x} / div))
    tap 130 "$w" "$h" -112 330 > "$work/pause.txt"                            # the pause button
    { cat "$work/pause.txt"; tap 200 "$w" "$h" 0 750 | awk -v w="$w" -v h="$h" '
        { if ($3 == "down" || $3 == "up") { s = h / 1080; $4 = sprintf("%.0f", w / 2 - 410 * s) } print }'; } \
        > "$work/settings.txt"                                                # then the cog
    shoot level-pause "$w" "$h" 200 "$work/pause.txt" --scene Level1
    shoot level-settings "$w" "$h" 250 "$work/settings.txt" --scene Level1
    if [ "$size" = 1920x1080 ]; then
        shoot level-fail "$w" "$h" 900 tests/fixtures/input/flow-spikes.txt --scene Sandbox
    else
        shoot level-fail "$w" "$h" 600 tests/fixtures/input/flow-continue.txt --content-dir "$work/content" \
            --scene FlowCheck
    fi
done
