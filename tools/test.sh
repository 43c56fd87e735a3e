#!/usr/bin/env bash
# Installs what is missing, builds everything twice (optimised with warnings as
# errors, then with AddressSanitizer + UndefinedBehaviorSanitizer) and runs
# every test in both builds; then builds the browser version (warnings as
# errors) and runs its browser test.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
tools/bootstrap.sh
jobs=$(nproc)
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

echo "== includes run down the layers (docs/layout.md)"
python3 tools/check_layers.py --self-test
python3 tools/check_layers.py

echo "== plate colours, patterns and contrast"
python3 tools/art/check_layer_colors.py

echo "== fuzzing the level reader and the levels it accepts in play (clang, libFuzzer)"
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSF_FUZZ=ON \
  -DSF_TESTS=OFF -DSF_BENCH=OFF >/dev/null
cmake --build build/fuzz --target level_fuzz level_play_fuzz -j "$jobs"
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
mkdir -p build/fuzz/artifacts "$corpus/reader" "$corpus/play"
# The fuzzing time (SF_FUZZ_SECONDS, 20 by default) is shared by the two targets.
total=${SF_FUZZ_SECONDS:-20}
half=$(( (total + 1) / 2 ))
for target in level_fuzz:reader level_play_fuzz:play; do
  name=${target%%:*}
  if ! SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=1 \
      build/fuzz/tests/fuzz/$name -max_total_time="$half" -timeout=10 -rss_limit_mb=4096 \
      -artifact_prefix=build/fuzz/artifacts/$name- "$corpus/${target##*:}" \
      assets/Prefebs/Levels/Strips assets/Prefebs/Levels/Shapes > build/fuzz/last-run-$name.txt 2>&1; then
    tail -n 40 build/fuzz/last-run-$name.txt
    echo "fuzzing ($name) found a fault; the input is in build/fuzz/artifacts/"
    exit 1
  fi
  echo "$name: $(tail -n 1 build/fuzz/last-run-$name.txt)"
done

echo "== release build"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSF_WERROR=ON >/dev/null
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs"

echo "== sanitizer build (address, undefined; optimised, with frame pointers)"
# Optimised, because some faults (a use after free at exit) only show once the
# compiler drops stores the unoptimised build keeps.
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSF_SANITIZE=ON -DSF_WERROR=ON -DSF_BENCH=OFF >/dev/null
cmake --build build/asan -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build/asan --output-on-failure -j "$jobs"

echo "== browser build (emcc, warnings as errors) and its test (headless Chromium)"
# The libraries and the art are kept in ~/.cache/screwfall between runs.
SF_WEB_JOBS=${SF_WEB_JOBS:-$jobs} tools/web.sh --test
