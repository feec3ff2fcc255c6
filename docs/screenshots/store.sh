#!/usr/bin/env bash
# Pictures of the store, from the game itself, at 16:9, 4:3 and 19.5:9
# (Mesa's software renderer, no display), made the way menu.sh makes the
# menu's: a stored record, then taps from an input script. The record holds
# 60 coins, the flower and the round glasses bought and worn.
# The store button is tapped at frame 115 (once the menu has uncovered
# itself); the store has slid in by frame 170.
#   store      the hats' tab
#   glasses    the glasses' tab
#   bought     the cap (25 coins) tapped: paid for and put on the hero
# The README's pictures are these at half size.
#   docs/screenshots/store.sh [build dir] [output folder] [divisor: 1 (default) or 2]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
out=${2:-docs/screenshots}
div=${3:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work/record" <<'PY'
import json, sys
levels = [{"m_IsLocked": i > 2, "m_Score": 8 if i == 1 else 0, "m_StarCount": 3 if i == 1 else 0} for i in range(12)]
items = [{"m_ItemName": "", "m_IsLocked": i not in (0, 1), "m_IsEquiped": i in (0, 1)} for i in range(89)]
record = {"m_LevelData": levels, "m_ItemData": items,
          "m_CharacterData": {"m_HatID": 0, "m_GlassesID": 1}, "m_CoinData": {"m_CollectedCoins": 60}}
settings = {"int": {}, "string": {"LevelData": json.dumps(record, separators=(",", ":"))}}
open(sys.argv[1], "w").write(json.dumps(settings))
PY

# A tap at a canvas point measured from the bottom left corner (the store
# and its button hang from the left edge; the canvas is 1080 units high).
tap() {  # frame width height x y
    awk -v f="$1" -v h="$3" -v x="$4" -v y="$5" 'BEGIN {
        s = h / 1080; px = x * s; py = h - y * s
        printf "%d pointer down %.0f %.0f\n%d pointer up %.0f %.0f\n", f, px, py, f + 2, px, py }'
}

shoot() {  # name width height frames input
    local data="$work/data-$1-$2x$3"
    mkdir -p "$data" && cp "$work/record" "$data/settings.json"
    SDL_VIDEODRIVER=offscreen "$build/app/hatheist" --scene Menu --frames "$4" --fixed-dt 0.0166667 \
        --width "$2" --height "$3" --data-dir "$data" --input "$5" \
        --screenshot "$out/$1-$2x$3.png" 2>/dev/null
    echo "$out/$1-$2x$3.png"
}

for size in 1920x1080 1600x1200 2340x1080; do
    w=$((${size%x*} / div)) h=$((${size#*x} / div))
    tap 115 "$w" "$h" 130 470 > "$work/store.txt"                                # the store button
    { cat "$work/store.txt"; tap 175 "$w" "$h" 350 704; } > "$work/glasses.txt"  # the glasses' tab
    { cat "$work/store.txt"; tap 175 "$w" "$h" 315 515; } > "$work/bought.txt"   # the cap
    shoot store "$w" "$h" 170 "$work/store.txt"
    shoot store-glasses "$w" "$h" 200 "$work/glasses.txt"
    shoot store-bought "$w" "$h" 230 "$work/bought.txt"
done
