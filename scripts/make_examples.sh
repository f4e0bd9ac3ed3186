#!/usr/bin/env bash
# Writes the example command files with robot-lsystem, and their pictures
# for the README with robot-render.
#   scripts/make_examples.sh [FOLDER]     (default: examples/)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-examples}
source scripts/tools.sh

# The rosettes: one shape repeated 8 or 12 times, turned by 360/N between
# repeats, every turn counted for one turn angle, so each closes exactly at
# that angle. With a unit as large as the turn and a step as long as the
# segment, each symbol is one letter, and the rules only count repeats.
# (Its report would speak of turns of one degree, so it is not wanted.)
one=(--turn 1 --unit 1 --segment 1 --step 1 --depth 5 --quiet --open)
times() { local s=""; for ((i = 0; i < $1; i++)); do s+=$2; done; printf %s "$s"; }

# twelve circles through the centre, each 6000 turns of 0.06 degrees with
# steps of 1 and 2 letters between, and 500 turns (30 degrees) after each
"$L" "${one[@]}" -o "$out/ZAda.txt" --axiom "$(times 12 CT)" \
  --rule "C=$(times 10 D)" --rule "D=$(times 10 E)" --rule "E=$(times 30 H)" --rule "H=F+FF+" \
  --rule "T=$(times 10 V)" --rule "V=$(times 10 W)" --rule "W=+++++"
# eight squares of 2200 steps, at 0.05 degrees a turn
"$L" "${one[@]}" -o "$out/stvorce-0.05.txt" --axiom "$(times 8 PQ)" \
  --rule "P=$(times 4 SA)" --rule "S=$(times 22 K)" --rule "K=$(times 10 M)" \
  --rule "M=$(times 10 F)" --rule "A=$(times 18 N)" --rule "N=$(times 10 O)" \
  --rule "O=$(times 10 +)" --rule "Q=$(times 9 N)"
# eight pentagons of 1800 steps, at 0.072 degrees a turn
"$L" "${one[@]}" -o "$out/patuholniky-0.072.txt" --axiom "$(times 8 PQ)" \
  --rule "P=$(times 5 SA)" --rule "S=$(times 18 K)" --rule "K=$(times 10 M)" \
  --rule "M=$(times 10 F)" --rule "A=$(times 10 N)" --rule "N=$(times 10 O)" \
  --rule "O=$(times 10 +)" --rule "Q=$(times 25 U)" --rule "U=$(times 25 +)"

# Classic closed L-systems, fitted into the area.
"$L" --preset snowflake --unit 0.06 --fit -o "$out/vlocka-0.06.txt"
"$L" --preset island --unit 0.05 --fit -o "$out/ostrov-0.05.txt"
"$L" --preset sierpinski --unit 0.075 --fit -o "$out/sierpinski-0.075.txt"

if [ "${MAKE_PICTURES:-1}" = 1 ]; then
  mkdir -p "$out/pictures"
  for f in "$out"/*.txt; do
    name=$(basename "$f" .txt)
    [ "$name" = CMakeLists ] && continue
    "$R" "$f" -o "$out/pictures/$name.png"
  done
fi
