#!/usr/bin/env bash
# Builds the game and plays it (a window when a display is there, else a
# short headless run). Arguments go to hatheist; with none, play starts in
# the "Sandbox" scene, the playable test ground, until the menus can lead
# into the levels.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
if [ $# -eq 0 ]; then set -- --scene Sandbox; fi
exec ./build/app/hatheist "$@"
