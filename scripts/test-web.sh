#!/usr/bin/env bash
# The web version's tests. Builds it (scripts/build-web.sh), then:
#  - the node build, headless: the start reaches the menu, and every input
#    script of tests/fixtures/input/ (the Sandbox runs, the gallery's taps)
#    gives the same --summary as the native build, bit for bit;
#  - the engine's and game's unit tests that need neither window nor
#    threads, built for node (a 32-bit target);
#  - headless Chromium on the site served from 127.0.0.1 (tests/web/browser_test.py):
#    taps, a drag on the stick, saves across a reload and a closed browser,
#    offline play, screenshots (build-web/browser/) and measurements.
# Ends with "web: N passed, M failed".
set -euo pipefail
cd "$(dirname "$0")/.."
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
started=$(date +%s)

bash scripts/build-web.sh
built=$(date +%s)
# The native game to compare with (scripts/test.sh has built it already in CI).
if [ ! -x build/app/hatheist ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build --target hatheist -j"$(nproc)"
fi

passed=0
failed=0
pass() { echo "ok   $*"; passed=$((passed + 1)); }
fail() { echo "FAIL $*"; failed=$((failed + 1)); }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
node_game() { node --no-experimental-fetch build-web/app/hatheist-node.js "$@"; }
json() { python3 -c 'import json, sys; d = json.load(open(sys.argv[1])); print(eval(sys.argv[2], {}, {"d": d}))' "$@"; }

# The start, headless under node: the preloader hands over to the menu.
if node_game --headless --frames 300 --data-dir "$work/menu-web" --summary "$work/menu-web.json" 2>"$work/menu.log" &&
   [ "$(json "$work/menu-web.json" 'd["active_scene"], d["errors"]')" = "('Menu', 0)" ]; then
  pass "node: the start reaches the menu"
else
  fail "node: the start reaches the menu"; tail -5 "$work/menu.log" || true
fi
build/app/hatheist --headless --frames 300 --data-dir "$work/menu-native" --summary "$work/menu-native.json" 2>/dev/null
if cmp -s "$work/menu-native.json" "$work/menu-web.json"; then
  pass "node: the start gives the native summary"
else
  fail "node: the start gives the native summary"; diff "$work/menu-native.json" "$work/menu-web.json" | head -20 || true
fi

# Every input script, compared with the native build bit for bit: in the
# Sandbox, or in the scene its first line names ("# UiGallery at ...").
for script in tests/fixtures/input/*.txt; do
  name=$(basename "$script" .txt)
  scene=$(sed -n '1s/^# \([A-Za-z0-9]*\) .*/\1/p' "$script")
  [ -n "$scene" ] && [ -f "content/scenes/$scene.json" ] || scene=Sandbox
  args=(--headless --scene "$scene" --input "$script" --frames 600)
  build/app/hatheist "${args[@]}" --data-dir "$work/$name-native" --summary "$work/$name-native.json" 2>/dev/null
  if node_game "${args[@]}" --data-dir "$work/$name-web" --summary "$work/$name-web.json" 2>"$work/$name.log" &&
     cmp -s "$work/$name-native.json" "$work/$name-web.json"; then
    pass "node: $scene script $name gives the native summary"
  else
    fail "node: $scene script $name gives the native summary"
    tail -3 "$work/$name.log" || true; diff "$work/$name-native.json" "$work/$name-web.json" | head -20 || true
  fi
done

# The engine's and the game's own tests, built for node: the code on a
# 32-bit target with another C++ library. The programs that draw, open
# sockets, spawn the game or wait on threads stay native; so do the few
# tests below, each for what node cannot give it.
unit_programs=(engine_core_tests engine_physics_tests engine_input_tests engine_anim_tests engine_particles_tests
               engine_tween_tests engine_ui_tests game_level_tests game_player_tests game_progress_tests)
not_here=(
  SettingsFile.AFailedWriteIsReportedEveryTimeAndRetried  # file-size limits and read-only folders
  SettingsFile.TwoWritersOnOneFolderNeverTearIt           # fork
  Sandbox.AScriptWithANonFiniteNumberOrABadPointerIdIsRefusedWithItsLine  # runs the game in a shell
  JoystickArea.ATouchDriverGivingNaNNeverReachesTheAxesOrThePlayer       # SDL's device layer wants a browser
  AnimationSystem.AllocatesNothingPerFrameOnceWarm        # clang drops its "delete new int" probe
)
filter="-$(IFS=:; echo "${not_here[*]}")"
cmake --build build-web -j"${HATHEIST_WEB_JOBS:-$(nproc)}" --target "${unit_programs[@]}" >"$work/unit-build.log" 2>&1 ||
  { tail -30 "$work/unit-build.log"; fail "node: the unit test programs build for the web"; }
for t in "${unit_programs[@]}"; do
  [ -f "build-web/tests/$t.js" ] || continue
  if node --no-experimental-fetch "build-web/tests/$t.js" --gtest_filter="$filter" \
       >"$work/$t.log" 2>&1; then
    pass "node: $t ($(grep -oE '[0-9]+ tests? from [0-9]+ test suites? ran' "$work/$t.log" | head -1))"
  else
    fail "node: $t"; grep -E '^\[  FAILED  \]|Failure|exception' "$work/$t.log" | head -20 || true
  fi
done
node_done=$(date +%s)

# The browser.
py=python3
[ -x /usr/bin/python3 ] && py=/usr/bin/python3  # Debian's, with Debian's selenium
if $py tests/web/browser_test.py --site web --out build-web/browser | tee "$work/browser.log"; then :; fi
line=$(grep -E '^browser: [0-9]+ passed, [0-9]+ failed$' "$work/browser.log" || true)
if [ -n "$line" ]; then
  read -r bp bf < <(echo "$line" | sed -E 's/^browser: ([0-9]+) passed, ([0-9]+) failed$/\1 \2/')
  passed=$((passed + bp))
  failed=$((failed + bf))
else
  fail "browser: the browser test did not finish"
fi
finished=$(date +%s)

echo "times: build $((built - started)) s, node $((node_done - built)) s, browser $((finished - node_done)) s"
echo "web: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
