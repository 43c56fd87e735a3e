#!/usr/bin/env bash
# The browser build: installs what is missing (tools/bootstrap.sh --web), builds
# the libraries from Debian's source packages once (kept outside the checkout,
# in ~/.cache/screwfall), rasterises the SVG art with the desktop's librsvg,
# compiles the game with emcc and stages two sites: build/web/site (what is
# shipped) and build/web/site-test (the same with the test's debug hook).
#
#   tools/web.sh            build, then serve the shipped site on http://127.0.0.1:8080/ (SF_WEB_PORT)
#   tools/web.sh --build    build only
#   tools/web.sh --test     build, then run the browser test (headless Chromium)
#
# SF_WEB_CACHE moves the cache (~/.cache/screwfall); SF_WEB_JOBS sets the jobs (6).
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
jobs=${SF_WEB_JOBS:-6}
cache=${SF_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/screwfall}
out=$root/build/web
mkdir -p "$out" "$cache/web-deps" "$cache/web-art"

tools/bootstrap.sh --web "$cache/web-src"
# Debian's emcc runs its JavaScript tools with node, whose modules sit here.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# The libraries: one build for each set of source package versions, compiler
# and build script (its flags), shared by every checkout on the machine.
deps_key=$( (for tree in "$cache"/web-src/*/tree; do
    echo "$(basename "$(dirname "$tree")") $(dpkg-parsechangelog -l "$tree/debian/changelog" -S Version)"
  done; emcc --version | head -n 1; cat tools/web/build_deps.sh) | sha1sum | cut -c1-16)
deps=$cache/web-deps/$deps_key
(
  flock 9
  SF_WEB_JOBS=$jobs tools/web/build_deps.sh "$cache/web-src" "$deps"
) 9>"$deps.lock"
echo "== web libraries: $deps"

echo "== art: SVG to PNG at the sizes the game draws (desktop rasteriser)"
# Phone canvases the art is measured on (pixels): 16:9, 20:9, 19.5:9.
sizes="1080x1920 1080x2400 1170x2532"
art_key=$( (find assets tools/web/native -type f | sort | xargs sha1sum; echo "$sizes pngquant 85-98") | sha1sum | cut -c1-16)
art=$cache/web-art/art-$art_key
if [ ! -f "$art/svg-sizes.txt" ]; then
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
  rm -rf "$art.tmp.$$" && mkdir -p "$art.tmp.$$"
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$tool" "$art.tmp.$$" $sizes
  # Smaller files, the same picture: every PNG but the backgrounds goes to a
  # dithered palette where that keeps it within pngquant's quality 85-98 (a
  # file it can't keep that well stays as it is). The backgrounds' wide soft
  # gradients would band, so they keep every colour.
  find "$art.tmp.$$" -name '*.png' ! -name 'bg_*' -print0 |
    xargs -0 -r -n 16 -P "$jobs" pngquant --quality 85-98 --speed 1 --strip --skip-if-larger --force --ext .png || true
  rm -rf "$art" && mv "$art.tmp.$$" "$art"
  # Only the newest few sets are kept.
  ls -dt "$cache"/web-art/art-* 2>/dev/null | tail -n +5 | xargs -r rm -rf
fi

echo "== data: assets (SVG replaced by PNG, sounds as Ogg Vorbis), fonts"
data=$out/data
rm -rf "$data.new" && mkdir -p "$data.new/assets" "$data.new/fonts"
# Only what a player needs: no notes, no developer reports.
tar -C assets --exclude='*.svg' --exclude='*.md' --exclude='report.*' -cf - . | tar -C "$data.new/assets" -xf -
cp -r "$art"/. "$data.new/assets/"
# Backgrounds and boards other than the ones a new player sees (the sky, the
# slate board) stay on the site, fetched when first shown; the package keeps a
# stand-in of each at a sixth of its own size to draw until then. A background
# keeps only its largest size.
remote=$out/remote-art
rm -rf "$remote" && mkdir -p "$remote/files/art"
python3 - "$data.new/assets" "$remote" <<'PY'
import hashlib, os, shutil, subprocess, sys
assets, remote = sys.argv[1], sys.argv[2]
FIRST = {"art/bg_sky.svg", "art/board_slate.svg"}
rows, moved = [], []
for line in open(os.path.join(assets, "svg-sizes.txt")).read().splitlines():
    parts = line.split()
    if len(parts) < 3:
        rows.append(line); continue
    svg, w, h = parts[0], float(parts[1]), float(parts[2])
    base = os.path.basename(svg)
    if base.startswith("bg_") and len(parts) > 4:
        # A background is drawn cut from its largest size (box filter): the
        # smaller ones add bytes, not sharpness.
        sizes = sorted(parts[3:], key=lambda s: -int(s.split("x")[0]) * int(s.split("x")[1]))
        for size in sizes[1:]:
            os.remove(os.path.join(assets, f"{svg}@{size}.png"))
        parts = parts[:3] + sizes[:1]
    if base.startswith(("bg_", "board_")) and svg not in FIRST:
        for size in parts[3:]:
            name = f"{svg}@{size}.png"
            shutil.move(os.path.join(assets, name), os.path.join(remote, "files", name))
            moved.append(name)
        sw, sh = max(1, round(w / 6)), max(1, round(h / 6))
        subprocess.run(["rsvg-convert", "-w", str(sw), "-h", str(sh), os.path.join("assets", svg),
                        "-o", os.path.join(assets, f"{svg}@{sw}x{sh}.png")], check=True)
        parts.append(f"{sw}x{sh}")
    rows.append(" ".join(parts))
open(os.path.join(assets, "svg-sizes.txt"), "w").write("\n".join(rows) + "\n")
digest = hashlib.sha256()
for name in sorted(moved):
    digest.update(name.encode()); digest.update(open(os.path.join(remote, "files", name), "rb").read())
folder = "art-" + digest.hexdigest()[:12] + "/"
open(os.path.join(remote, "BASE"), "w").write(folder)
open(os.path.join(assets, "remote-art.txt"), "w").write("base " + folder + "\n" + "".join(n + "\n" for n in sorted(moved)))
PY
# Sounds as Ogg Vorbis (the game finds "x.ogg" where it names "x.wav"), made
# once for each WAV file and kept beside the art.
mkdir -p "$cache/web-sound"
for wav in "$data.new"/assets/sound/*.wav; do
  [ -e "$wav" ] || continue
  ogg=$cache/web-sound/$(sha1sum < "$wav" | cut -c1-16).ogg
  [ -f "$ogg" ] || { oggenc -Q -q 4 -o "$ogg.tmp.$$" "$wav" && mv "$ogg.tmp.$$" "$ogg"; }
  cp "$ogg" "${wav%.wav}.ogg" && rm "$wav"
done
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

echo "== game: emcc (the shipped build and the test's, with its debug hook)"
emcmake cmake -S tools/web -B "$out/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSF_WERROR=ON \
  -DSF_WEB_DEPS="$deps/prefix" -DSF_WEB_DATA="$data" -DSF_WEB_DATA_STAMP="$out/data.stamp" >/dev/null
cmake --build "$out/cmake" -j "$jobs"

echo "== site: icons, hashed names, precompressed copies"
# The game's own art: the chrome screw on the menu's sky for the icons, the
# sky itself for the backdrop around a letterboxed game.
images=$out/images
rm -rf "$images" && mkdir -p "$images"
python3 - "$images" <<'PY'
import base64, sys
screw = base64.b64encode(open("assets/art/screw_chrome_up.svg", "rb").read()).decode()
sky = '<linearGradient id="s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#3f9ff0"/><stop offset="1" stop-color="#bfe3ff"/></linearGradient>'
def icon(name, radius, inset):
    size = 512
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" viewBox="0 0 {size} {size}">'
           f'<defs>{sky}</defs><rect width="{size}" height="{size}" rx="{radius}" fill="url(#s)"/>'
           f'<image x="{inset}" y="{inset}" width="{size - 2 * inset}" height="{size - 2 * inset}" '
           f'href="data:image/svg+xml;base64,{screw}"/></svg>')
    open(f"{sys.argv[1]}/{name}.svg", "w").write(svg)
icon("icon", 112, 70)
icon("icon-maskable", 0, 120)
PY
for s in 32 192 512; do rsvg-convert -w $s -h $s "$images/icon.svg" -o "$images/icon-$s.png"; done
rsvg-convert -w 512 -h 512 "$images/icon-maskable.svg" -o "$images/icon-maskable-512.png"
rsvg-convert -w 270 -h 480 assets/art/bg_sky.svg -o "$images/backdrop.png"
rm "$images"/*.svg
node tools/web/stage.mjs "$out/cmake/ship" tools/web/page "$images" "$remote" "$out/site"
node tools/web/stage.mjs "$out/cmake/test" tools/web/page "$images" "$remote" "$out/site-test" >/dev/null

case $mode in
  build) ;;
  test)
    echo "== browser test (headless Chromium)"
    (cd tools/web/test && npm ci --no-audit --no-fund --silent)
    node tools/web/test/browser_test.mjs "$out/site-test" "$out/shots"
    ;;
  serve)
    exec node tools/web/serve.mjs "$out/site" "${SF_WEB_PORT:-8080}"
    ;;
esac
