#!/usr/bin/env bash
# Makes the screenshots the AppStream metadata names, from the game itself:
# the hero on the test ground, drawn by Mesa's software renderer with no
# display, the same picture every time.
#   packaging/screenshots.sh [build dir]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
SDL_VIDEODRIVER=offscreen "$build/app/hatheist" --scene Sandbox --frames 100 --fixed-dt 0.0166667 \
    --input tests/fixtures/input/dummy.txt --data-dir "$data" --screenshot packaging/screenshots/sandbox.png
