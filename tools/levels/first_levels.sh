#!/usr/bin/env bash
# Screenshots of the first five levels of each family side by side
# (docs/screenshots/levels_<family>_1-5.png), from a release build.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
game=${1:-build/release/game/screwfall}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for family in strips shapes; do
  svg="$tmp/$family.svg"
  echo "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"1350\" height=\"480\">" > "$svg"
  for n in 1 2 3 4 5; do
    "$game" --headless --frames 90 --size 1080x1920 --level "$family:$n" --data-dir "$tmp/data" --seed 1 \
      --screenshot "$tmp/$family$n.png" >/dev/null
    echo "<image x=\"$(( (n - 1) * 270 ))\" y=\"0\" width=\"270\" height=\"480\" xlink:href=\"file://$tmp/$family$n.png\"/>" >> "$svg"
  done
  echo "</svg>" >> "$svg"
  rsvg-convert -o "docs/screenshots/levels_${family}_1-5.png" "$svg"
done
