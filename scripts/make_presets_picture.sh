#!/usr/bin/env bash
# Draws every robot-lsystem preset, fitted into the area, the way most users
# draw a file: robot-render in the automatic mode. Tiles them into one
# picture for the README.
#   scripts/make_presets_picture.sh [OUT]     (default: docs/presets.png)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/presets.png}
source scripts/tools.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tiles=()
for name in $("$L" --list-presets | cut -d' ' -f1); do
  "$L" --preset "$name" --fit --quiet -o "$work/$name.txt"
  "$R" "$work/$name.txt" -o "$work/$name.png" > "$work/$name.log"
  angle=$(cut -f2 "$work/$name.log")
  convert "$work/$name.png" -bordercolor '#bbbbbb' -border 2 -resize 25% "$work/$name.small.png"
  tiles+=(-label "$name ($angle)" "$work/$name.small.png")
done
montage "${tiles[@]}" -tile 4x -geometry +6+6 -pointsize 13 "$out"
