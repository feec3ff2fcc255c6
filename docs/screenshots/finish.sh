#!/usr/bin/env bash
# Pictures of the level-complete dialog, from the game itself, at 16:9, 4:3
# and 19.5:9, drawn by Mesa's software renderer with no display: Level1
# played to its finish by the autopilot from a fresh data folder (all its
# coins and raccoons), and the dialog once its stars have dropped in and
# its counters have counted up (the flower, the cheapest item, bounces on
# the store button: the level's coins pay for it). Each picture plays the
# whole level, a few minutes of the software renderer.
# The README's pictures are these at half size (the canvas is laid out by
# the screen's height, so they show the same picture).
#   docs/screenshots/finish.sh [build dir] [output folder] [divisor: 1 (default) or 2]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
out=${2:-docs/screenshots}
div=${3:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The dialog comes at about frame 4280; 5.5 s later everything has settled.
frames=4620
for size in 1920x1080 1600x1200 2340x1080; do
    w=$((${size%x*} / div)) h=$((${size#*x} / div))
    SDL_VIDEODRIVER=offscreen "$build/app/hatheist" --scene Level1 --autopilot --frames "$frames" \
        --fixed-dt 0.0166667 --width "$w" --height "$h" --data-dir "$work/data-${w}x$h" \
        --summary "$work/summary-${w}x$h.json" --screenshot "$out/level-finish-${w}x$h.png" 2>/dev/null
    # A picture without the dialog up is no picture of it.
    python3 - "$work/summary-${w}x$h.json" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))
f = s.get("level_finish")
if not f or f["stars_shown"] != 3 or f["coins_shown"] != str(s["coins_collected"]):
    sys.exit("the dialog is not settled at the last frame: " + json.dumps(f))
PY
    echo "$out/level-finish-${w}x$h.png"
done
