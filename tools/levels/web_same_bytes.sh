#!/usr/bin/env bash
# The generator built for the browser (emcc, WebAssembly under node) and for
# the desktop (the system compiler) makes the same bytes: daily puzzles of a
# few dates and the candidates of a few family levels (every lattice).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/inc" && ln -s /usr/include/nlohmann "$tmp/inc/nlohmann"
src="tools/levels/web/print_main.cpp game/play/DailyPuzzle.cpp game/play/LevelGenerator.cpp game/play/LevelSolver.cpp
     game/play/LevelData.cpp platform/core/data.cpp platform/physics/polygon_split.cpp"
# shellcheck disable=SC2086
em++ -std=c++20 -O2 -I. -I"$tmp/inc" -DSF_ASSET_DIR='"/assets"' -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=node \
  -sSINGLE_FILE=1 $src -o "$tmp/print.js"
# shellcheck disable=SC2086
c++ -std=c++20 -O2 -I. -DSF_ASSET_DIR='"/assets"' $src -o "$tmp/print"
status=0
for args in "daily 2027-01-02" "daily 2027-01-03" "daily 2027-01-04" "strips 33" "strips 61" "strips 88" \
            "shapes 45" "shapes 61"; do
  # shellcheck disable=SC2086
  "$tmp/print" $args > "$tmp/desktop.txt"
  # shellcheck disable=SC2086
  node "$tmp/print.js" $args > "$tmp/browser.txt" 2>/dev/null
  if cmp -s "$tmp/desktop.txt" "$tmp/browser.txt"; then
    echo "$args: same bytes ($(wc -c < "$tmp/desktop.txt"))"
  else
    echo "$args: DIFFERENT"
    status=1
  fi
done
exit $status
