#!/usr/bin/env bash
# The README's animation: the dragon preset, fitted into the area, growing
# over 6 seconds, as robot-render --animate writes it.
#   scripts/make_growth_gif.sh [OUT]     (default: docs/dragon-growth.gif)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/dragon-growth.gif}
source scripts/tools.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$L" --preset dragon --fit --quiet -o "$work/dragon.txt"
"$R" --animate 6 "$work/dragon.txt" -o "$out" > /dev/null
