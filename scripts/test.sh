#!/usr/bin/env bash
# Builds everything and runs the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
cd build
ctest --output-on-failure -j"$(nproc)" --timeout 600
# Fuzz each reader briefly: HATHEIST_FUZZ_SECONDS per target (default 10), 0 skips.
if [ "${HATHEIST_FUZZ_SECONDS:-10}" != 0 ]; then bash ../scripts/fuzz.sh "${HATHEIST_FUZZ_SECONDS:-10}"; fi
