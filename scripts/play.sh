#!/usr/bin/env bash
# Builds the game and plays it (a window when a display is there, else a
# short headless run). Extra arguments go to hatheist.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exec ./build/app/hatheist "$@"
