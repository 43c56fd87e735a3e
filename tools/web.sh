#!/usr/bin/env bash
# The browser build: installs what is missing (tools/bootstrap.sh --web), builds
# the libraries from Debian's source packages once (build/web-deps), rasterises
# the SVG art with the desktop's librsvg, compiles the game with emcc into
# build/web/site/ and serves it on localhost.
#
#   tools/web.sh            build, then serve on http://127.0.0.1:8080/ (SF_WEB_PORT)
#   tools/web.sh --build    build only
#   tools/web.sh --test     build, then run the browser test (headless Chromium)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$PWD
mode=serve
case "${1:-}" in
  "") ;;
  --build) mode=build ;;
  --test) mode=test ;;
  *) echo "usage: tools/web.sh [--build|--test]" >&2; exit 2 ;;
esac
jobs=${SF_WEB_JOBS:-8}
deps=$root/build/web-deps
out=$root/build/web
site=$out/site
mkdir -p "$out"

tools/bootstrap.sh --web "$deps/src"
# Debian's emcc runs its JavaScript tools with node, whose modules sit here.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
tools/web/build_deps.sh "$deps"

echo "== art: SVG to PNG at the sizes the game draws (desktop rasteriser)"
# The desktop libraries, as tools/test.sh builds them, give the art tool the
# game's own layout and librsvg.
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSF_WERROR=ON >/dev/null
cmake --build build/release --target game -j "$jobs" >/dev/null
libs=$(find build/release/platform build/release/game -name '*.a' | sort)
tool=$out/raster_art
# shellcheck disable=SC2086
g++ -std=c++20 -O1 -I. -Igame $(pkg-config --cflags sdl2 SDL2_image librsvg-2.0 cairo) \
  -DSF_ASSET_DIR="\"$root/assets\"" tools/web/native/raster_art.cpp -o "$tool.new" \
  -Wl,--start-group $libs -Wl,--end-group \
  $(pkg-config --libs sdl2 SDL2_image SDL2_ttf SDL2_mixer librsvg-2.0 cairo sqlite3) -lbox2d -lpthread
mv "$tool.new" "$tool"
# Phone canvases the art is measured on (pixels): 16:9, 20:9, 19.5:9.
sizes="1080x1920 1080x2400 1170x2532"
art_key=$( (find assets tools/web/native -type f | sort | xargs sha1sum; echo "$sizes") | sha1sum | cut -c1-16)
art=$out/art-$art_key
if [ ! -f "$art/svg-sizes.txt" ]; then
  rm -rf "$out"/art-*
  mkdir -p "$art.tmp"
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$tool" "$art.tmp" $sizes
  mv "$art.tmp" "$art"
fi

echo "== data: assets (SVG replaced by PNG), fonts"
data=$out/data
rm -rf "$data.new" && mkdir -p "$data.new/assets" "$data.new/fonts"
tar -C assets --exclude='*.svg' --exclude='*.md' -cf - . | tar -C "$data.new/assets" -xf -
cp -r "$art"/. "$data.new/assets/"
# Fonts the settings name from the system's font folder go in at the same path.
python3 - "$data.new/fonts" <<'PY'
import json, shutil, sys, os
base = "/usr/share/fonts/truetype/"
def walk(v):
    if isinstance(v, dict):
        for x in v.values(): yield from walk(x)
    elif isinstance(v, list):
        for x in v: yield from walk(x)
    elif isinstance(v, str) and v.startswith(base) and v.endswith(".ttf"):
        yield v
for f in set(walk(json.load(open("assets/settings.json")))):
    dest = os.path.join(sys.argv[1], f[len(base):])
    os.makedirs(os.path.dirname(dest), exist_ok=True)
    shutil.copy(f, dest)
PY
if [ -d "$data" ] && diff -rq "$data" "$data.new" >/dev/null 2>&1; then
  rm -rf "$data.new"
else
  rm -rf "$data" && mv "$data.new" "$data"
  touch "$out/data.stamp"
fi
[ -f "$out/data.stamp" ] || touch "$out/data.stamp"

echo "== game: emcc"
emcmake cmake -S tools/web -B "$out/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DSF_WEB_DEPS="$deps/prefix" -DSF_WEB_DATA="$data" -DSF_WEB_DATA_STAMP="$out/data.stamp" >/dev/null
cmake --build "$out/cmake" -j "$jobs"
rm -rf "$site.new" && mkdir -p "$site.new"
cp "$out/cmake/screwfall.js" "$out/cmake/screwfall.wasm" "$out/cmake/screwfall.data" tools/web/page/* "$site.new/"
rm -rf "$site" && mv "$site.new" "$site"
for f in index.html page.js screwfall.js screwfall.wasm screwfall.data; do
  printf '  %-15s %8s bytes, %8s gzipped\n' "$f" "$(stat -c %s "$site/$f")" "$(gzip -9c "$site/$f" | wc -c)"
done

case $mode in
  build) ;;
  test)
    echo "== browser test (headless Chromium)"
    (cd tools/web/test && npm ci --no-audit --no-fund --silent)
    node tools/web/test/browser_test.mjs "$site" "$out/shots"
    ;;
  serve)
    port=${SF_WEB_PORT:-8080}
    echo "serving http://127.0.0.1:$port/ (Ctrl-C stops)"
    exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
    ;;
esac
