#!/usr/bin/env bash
# Builds the ads tests with ThreadSanitizer and runs them: among them the
# fallback events of the ads manager under concurrent add and remove from
# several threads, the analytics start-up check that answers on a worker
# thread, and the long chaos session of video requests (about 7 s here). Kept out of tools/test.sh so the main test command stays quick.
# Arguments go to the test binary (e.g. --gtest_filter='*Concurrent*'); by
# default the cases that draw are left out, since the SVG library's own
# threads are not instrumented and read as races.
# Build folder: $SF_BUILD_ROOT/tsan (default build/tsan).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
tools/bootstrap.sh
root=${SF_BUILD_ROOT:-build}
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
cmake -S . -B "$root/tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSF_TSAN=ON -DSF_WERROR=ON -DSF_BENCH=OFF >/dev/null
cmake --build "$root/tsan" --target ads_tests -j "${SF_JOBS:-8}"
# The first race fails the run.
[ $# -gt 0 ] || set -- --gtest_filter='-SkipVideoTest.*'
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}" "$root/tsan/tests/ads/ads_tests" "$@"
