#!/usr/bin/env bash
# Builds everything and runs the tests: the suite on the normal build (warnings
# are errors), then the whole suite again on a build with AddressSanitizer
# and UndefinedBehaviorSanitizer, the fuzz targets briefly, and last the
# browser version's tests (scripts/test-web.sh).
#   HATHEIST_SANITIZE_TESTS=0  skips the sanitizer pass
#   HATHEIST_WEB_TESTS=0       skips the browser version
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHATHEIST_WERROR=ON
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs" --timeout 600)

if [ "${HATHEIST_SANITIZE_TESTS:-1}" != 0 ]; then
  cmake -S . -B build-san -DCMAKE_BUILD_TYPE=Debug -DHATHEIST_SANITIZE=address,undefined \
        -DHATHEIST_WERROR=ON -DHATHEIST_BUILD_BENCH=OFF
  cmake --build build-san -j"$jobs"
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # The tests that draw through Mesa: its driver is unloaded at exit with
  # allocations of its own that LeakSanitizer can no longer name, so leaks
  # are checked everywhere else.
  drawing='GlRender|Picture'
  (cd build-san && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j"$jobs" --timeout 900 -E "$drawing")
  (cd build-san && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j"$jobs" --timeout 900 -R "$drawing")
fi
# Fuzz each reader briefly: HATHEIST_FUZZ_SECONDS per target (default 10), 0 skips.
if [ "${HATHEIST_FUZZ_SECONDS:-10}" != 0 ]; then bash scripts/fuzz.sh "${HATHEIST_FUZZ_SECONDS:-10}"; fi
# The browser version: built for WebAssembly and tested under node and Chromium.
if [ "${HATHEIST_WEB_TESTS:-1}" != 0 ]; then bash scripts/test-web.sh; fi
