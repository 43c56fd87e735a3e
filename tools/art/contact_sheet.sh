#!/usr/bin/env bash
# Renders every SVG in assets/art to one labelled contact sheet PNG (default /tmp/screwfall_art.png).
# Needs rsvg-convert (librsvg2-bin) and montage (imagemagick).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
out=${1:-/tmp/screwfall_art.png}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for f in "$here"/assets/art/*.svg; do
  rsvg-convert -w 160 -h 160 --keep-aspect-ratio "$f" -o "$tmp/$(basename "$f" .svg).png"
done
montage -background '#7a8fb5' -label '%t' -pointsize 10 -geometry 160x160+4+4 -tile 12x "$tmp"/*.png "$out"
echo "$out"
