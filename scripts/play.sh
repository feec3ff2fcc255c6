#!/usr/bin/env bash
# Builds the game and plays it (a window when a display is there, else a
# short headless run). Arguments go to hatheist; with none the game starts
# as a player meets it (the preloader, then the menu).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exec ./build/app/hatheist "$@"
