#!/usr/bin/env bash
# The web version's tests. Builds it (scripts/build-web.sh), then:
#  - the node build, headless: the start reaches the menu, and every input
#    script of tests/fixtures/input/ (the Sandbox runs, the menu's and the
#    gallery's taps, the level flow) and Level1 under the autopilot give the
#    same --summary as the native build, bit for bit;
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
# The native game to compare with, up to date (in CI scripts/test.sh has
# just built it, so this finds nothing to do).
[ -f build/CMakeCache.txt ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target hatheist -j"${HATHEIST_WEB_JOBS:-$(nproc)}" >/dev/null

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
build/app/hatheist --headless --frames 300 --data-dir "$work/menu-native" --summary "$work/menu-native.json" 2>/dev/null || true
if cmp -s "$work/menu-native.json" "$work/menu-web.json"; then
  pass "node: the start gives the native summary"
else
  fail "node: the start gives the native summary"; diff "$work/menu-native.json" "$work/menu-web.json" | head -20 || true
fi

# Every input script, compared with the native build bit for bit, played
# where the tests play it: menu-* from the start (the preloader, then the
# menu; menu-level2 with level 2 open in the stored record), the store with
# coins in the wallet, the whole way from the start through Level1 (played
# by the autopilot) and its level-complete dialog into level 2, gallery-* in
# the UI gallery, flow-continue* in the small level of tests/fixtures/flow
# with the ads stand-in filling or not, the rest in the Sandbox. Then
# Level1 from start to finish under the autopilot.
flow_content=$work/flow-content
mkdir -p "$flow_content/scenes"
for e in content/*; do [ "$(basename "$e")" = scenes ] || ln -s "$PWD/$e" "$flow_content/"; done
for e in content/scenes/* tests/fixtures/flow/scenes/*; do ln -sf "$PWD/$e" "$flow_content/scenes/"; done
# store_record OPEN COINS DIR: a stored progress record, as the game writes
# it, with the levels up to OPEN open (those before it with two stars) and
# COINS in the wallet.
store_record() {
  mkdir -p "$3"
  python3 - "$1" "$2" "$3/settings.json" <<'PY'
import json, sys
open_, coins, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
levels = [{"m_IsLocked": i > open_, "m_Score": 7 if i < open_ else 0, "m_StarCount": 2 if i < open_ else 0}
          for i in range(12)]
record = {"m_LevelData": levels, "m_ItemData": [],
          "m_CharacterData": {"m_HatID": -1, "m_GlassesID": -1}, "m_CoinData": {"m_CollectedCoins": coins}}
json.dump({"int": {}, "string": {"LevelData": json.dumps(record)}}, open(path, "w"))
PY
}
# compare NAME WHAT ARGS...: the native and the node build, each with a
# fresh data folder (seeded by $seed_data when set), give the same summary.
compare() {
  local name=$1 what=$2
  shift 2
  local args=(--headless "$@")
  # shellcheck disable=SC2086  # the seed is a command with its arguments
  if [ -n "${seed_data:-}" ]; then $seed_data "$work/$name-native"; $seed_data "$work/$name-web"; fi
  build/app/hatheist "${args[@]}" --data-dir "$work/$name-native" --summary "$work/$name-native.json" \
    >/dev/null 2>&1 || true
  if node_game "${args[@]}" --data-dir "$work/$name-web" --summary "$work/$name-web.json" >/dev/null 2>"$work/$name.log" &&
     [ -s "$work/$name-native.json" ] && cmp -s "$work/$name-native.json" "$work/$name-web.json"; then
    pass "node: $what gives the native summary"
  else
    fail "node: $what gives the native summary"
    tail -3 "$work/$name.log" || true; diff "$work/$name-native.json" "$work/$name-web.json" | head -20 || true
  fi
}
for script in tests/fixtures/input/*.txt; do
  name=$(basename "$script" .txt)
  seed_data=
  frames=600
  case $name in
    menu-level2) scene=Preloader; seed_data="store_record 1 7" ;;
    store-buy-cap) scene=Preloader; seed_data="store_record 0 30" ;;
    finish-level1) scene="Preloader --autopilot"; frames=6200 ;;
    menu-*) scene=Preloader ;;
    gallery-*) scene=UiGallery ;;
    flow-continue) scene="FlowCheck --content-dir $flow_content --ads fill"; frames=1100 ;;
    flow-continue-promo) scene="FlowCheck --content-dir $flow_content --ads nofill"; frames=1100 ;;
    flow-spikes) scene=Sandbox; frames=900 ;;
    *) scene=Sandbox ;;
  esac
  # shellcheck disable=SC2086  # the scene word carries its options
  compare "$name" "${scene%% *} script $name" --scene $scene --input "$script" --frames "$frames"
done
seed_data=
compare level1-autopilot "Level1 under the autopilot" --scene Level1 --autopilot --frames 4300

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
