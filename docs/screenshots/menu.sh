#!/usr/bin/env bash
# Pictures of the main menu, from the game itself: the menu, the level
# selection (a stored record with stars, locks and a hero in a cap and
# glasses) and the information for parents, at 16:9, 4:3 and 19.5:9, drawn
# by Mesa's software renderer with no display. A picture is taken at frame
# 110 (the menu uncovers itself after 1.7 s) or, for a dialog, 55 frames
# after the tap that opens it, once it has slid in.
# The README's pictures are these at half size (the canvas is laid out by
# the screen's height, so they show the same picture).
#   docs/screenshots/menu.sh [build dir] [output folder] [divisor: 1 (default) or 2]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
out=${2:-docs/screenshots}
div=${3:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Levels 1 to 4 finished (3, 2, 3 and 1 stars), 5 open, 6 to 10 locked; 85
# coins; the cap (item 2) and the round glasses (item 1) bought and worn.
python3 - "$work/record" <<'PY'
import json, sys
stars = [3, 2, 3, 1]
levels = [{"m_IsLocked": i > 5, "m_Score": 8 if 1 <= i <= 4 else 0,
           "m_StarCount": stars[i - 1] if 1 <= i <= 4 else 0} for i in range(12)]
items = [{"m_ItemName": "", "m_IsLocked": i not in (1, 2), "m_IsEquiped": i in (1, 2)} for i in range(89)]
record = {"m_LevelData": levels, "m_ItemData": items,
          "m_CharacterData": {"m_HatID": 2, "m_GlassesID": 1}, "m_CoinData": {"m_CollectedCoins": 85}}
settings = {"int": {}, "string": {"LevelData": json.dumps(record, separators=(",", ":"))}}
open(sys.argv[1], "w").write(json.dumps(settings))
PY

# A tap at a point anchored to a corner of the canvas (1080 units high).
tap() {  # width height anchor-x anchor-y x y
    awk -v w="$1" -v h="$2" -v ax="$3" -v ay="$4" -v x="$5" -v y="$6" 'BEGIN {
        s = h / 1080; px = ax * w + x * s; py = h - (ay * h + y * s)
        printf "115 pointer down %.0f %.0f\n117 pointer up %.0f %.0f\n", px, py, px, py }'
}

shoot() {  # name width height frames [input]
    local data="$work/data-$1-$2x$3"
    mkdir -p "$data" && cp "$work/record" "$data/settings.json"
    SDL_VIDEODRIVER=offscreen "$build/app/hatheist" --scene Menu --frames "$4" --fixed-dt 0.0166667 \
        --width "$2" --height "$3" --data-dir "$data" ${5:+--input "$5"} \
        --screenshot "$out/$1-$2x$3.png" 2>/dev/null
    echo "$out/$1-$2x$3.png"
}

for size in 1920x1080 1600x1200 2340x1080; do
    w=$((${size%x*} / div)) h=$((${size#*x} / div))
    tap "$w" "$h" 1 0 -290 185 > "$work/play.txt"  # the play button, bottom right
    tap "$w" "$h" 0 0 130 300 > "$work/info.txt"   # the information button, bottom left
    shoot menu "$w" "$h" 110
    shoot menu-levels "$w" "$h" 170 "$work/play.txt"
    shoot menu-parents "$w" "$h" 170 "$work/info.txt"
done
