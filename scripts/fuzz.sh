#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, address and undefined-behaviour
# sanitizers) into build-fuzz/ and runs each for a short while, seeded from
# content/ and tests/fixtures/. Crashing inputs are kept in
# build-fuzz/artifacts/<target>/ and make the script fail.
#   scripts/fuzz.sh [seconds per target, default 10] [target...]
# The targets: scene template progress settings input wav.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
shift || true
if [ "$seconds" -le 0 ]; then
  echo "fuzz.sh: nothing to run for $seconds s"
  exit 0
fi
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(scene template progress settings input wav)

bash scripts/install-deps.sh
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHATHEIST_FUZZ=ON \
      -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
      -DHATHEIST_BUILD_TESTS=OFF -DHATHEIST_BUILD_BENCH=OFF >/dev/null
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
cmake --build build-fuzz --target fuzz -j"$jobs"

# Seeds: copied afresh into a corpus each run, so nothing large is committed.
seed() {
  local target=$1; shift
  local corpus=build-fuzz/corpus/$target
  rm -rf "$corpus"
  mkdir -p "$corpus"
  for f in "$@"; do
    [ -f "$f" ] && cp "$f" "$corpus/$(echo "$f" | tr '/' '_')"
  done
  return 0
}
shopt -s nullglob
# Crashes once found (tests/fixtures/fuzz/<target>/) seed the next runs too.
seed scene content/scenes/*.json tests/fixtures/scenes/scenes/*.json tests/fixtures/fuzz/scene/*
seed template content/templates/*.json tests/fixtures/scenes/templates/*.json tests/fixtures/fuzz/template/*
seed progress tests/fixtures/fuzz/seeds/progress/* tests/fixtures/fuzz/progress/*
seed settings tests/fixtures/fuzz/seeds/settings/* tests/fixtures/fuzz/settings/*
seed input tests/fixtures/input/*.txt tests/fixtures/fuzz/input/*
# The short sounds only: the largest seed sets the largest input tried.
wavs=()
for f in content/audio/*.wav; do [ "$(stat -c %s "$f")" -le 16384 ] && wavs+=("$f"); done
seed wav "${wavs[@]}" tests/fixtures/fuzz/wav/*

failed=()
for t in "${targets[@]}"; do
  dict=()
  case $t in
    scene|template) dict=(-dict=fuzz/scene.dict) ;;
    input) dict=(-dict=fuzz/input.dict) ;;
  esac
  mkdir -p "build-fuzz/artifacts/$t"
  echo "== fuzz_$t: $seconds s"
  if ! build-fuzz/fuzz/fuzz_$t "build-fuzz/corpus/$t" "${dict[@]}" -max_total_time="$seconds" \
        -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="build-fuzz/artifacts/$t/" > "build-fuzz/fuzz_$t.log" 2>&1; then
    failed+=("$t")
    tail -40 "build-fuzz/fuzz_$t.log"
  fi
  grep -E "stat::number_of_executed_units|stat::new_units_added" "build-fuzz/fuzz_$t.log" | tr '\n' ' '
  echo
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found crashes in: ${failed[*]} (inputs in build-fuzz/artifacts/)"
  exit 1
fi
