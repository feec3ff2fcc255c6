#!/usr/bin/env bash
# The web version's tests. Builds it (scripts/build-web.sh), then:
#  - the node build, headless: the start reaches the menu, and every input
#    script of tests/fixtures/input/ (the Sandbox runs, the gallery's taps)
#    gives the same --summary as the native build, bit for bit;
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
  fail "node: the start reaches the menu"; tail -5 "$work/menu.log"
fi
build/app/hatheist --headless --frames 300 --data-dir "$work/menu-native" --summary "$work/menu-native.json" 2>/dev/null
if cmp -s "$work/menu-native.json" "$work/menu-web.json"; then
  pass "node: the start gives the native summary"
else
  fail "node: the start gives the native summary"; diff "$work/menu-native.json" "$work/menu-web.json" | head -20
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
    tail -3 "$work/$name.log"; diff "$work/$name-native.json" "$work/$name-web.json" | head -20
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
