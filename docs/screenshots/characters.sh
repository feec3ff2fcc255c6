#!/usr/bin/env bash
# Pictures of the characters and their effects, and of the UI gallery and
# the opening cut-scene, from the game itself (Mesa's software renderer, no
# display, a fixed frame time), at 16:9, 4:3 and 19.5:9:
#   hero-takeoff   the jump ring under the hero as it leaves the ground
#   hero-air       in the air, arms up, the trail behind it
#   raccoon-chase  a raccoon that has seen the hero runs after it
#   raccoon-dizzy  a raccoon bounced on: dizzy stars, then it goes
#   gallery        every widget and icon of the UI kit ("UiGallery")
#   intro-N        three moments of "Intro" (16:9 only)
# The README's pictures are these at half size.
#   docs/screenshots/characters.sh [build dir] [output folder] [divisor: 1 (default) or 2]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
out=${2:-docs/screenshots}
div=${3:-1}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Run right, turn towards the camera and jump once, after the opening fade.
printf '81 axis Horizontal 100\n105 axis Vertical -100\n105 axis Horizontal 20\n140 press Jump\n' > "$work/jump.txt"

shoot() {  # name width height scene frames [input]
    SDL_VIDEODRIVER=offscreen "$build/app/hatheist" --scene "$4" --frames "$5" --fixed-dt 0.0166667 \
        --width "$2" --height "$3" --data-dir "$work/data-$1-$2x$3" ${6:+--input "$6"} \
        --screenshot "$out/$1-$2x$3.png" 2>/dev/null
    echo "$out/$1-$2x$3.png"
}

for size in 1920x1080 1600x1200 2340x1080; do
    w=$((${size%x*} / div)) h=$((${size#*x} / div))
    shoot hero-takeoff "$w" "$h" Sandbox 143 "$work/jump.txt"
    shoot hero-air "$w" "$h" Sandbox 180 "$work/jump.txt"
    shoot raccoon-chase "$w" "$h" Sandbox 158 tests/fixtures/input/raccoon-chase.txt
    shoot raccoon-dizzy "$w" "$h" Sandbox 250 tests/fixtures/input/raccoon.txt
    shoot gallery "$w" "$h" UiGallery 30
done
w=$((1920 / div)) h=$((1080 / div))
for f in 300 690 1000; do shoot "intro-$f" "$w" "$h" Intro "$f"; done
