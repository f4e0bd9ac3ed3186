#!/usr/bin/env bash
# Runs every command of the README's sh blocks, as written, from the root of
# a scratch copy of the repository (with this build), so that none of them
# has gone stale. A block after a line "<!-- not run by readme-check -->" is
# left out: it opens the window, runs the whole suite or runs for minutes.
set -euo pipefail
cd "$(dirname "$0")/.."
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -r README.md examples scripts "$scratch/"
ln -s "$PWD/build" "$scratch/build"
python3 - "$scratch/README.md" > "$scratch/commands.sh" <<'PY'
import sys
skip = in_block = False
for line in open(sys.argv[1], encoding="utf-8"):
    text = line.rstrip("\n")
    if not in_block:
        if text.strip() == "<!-- not run by readme-check -->":
            skip = True
        elif text.startswith("```sh"):
            in_block, run = True, not skip
            skip = False
    elif text.startswith("```"):
        in_block = False
    elif run and text.strip():
        print(text)
PY
cd "$scratch"
n=0
while IFS= read -r command; do
  n=$((n + 1))
  echo "+ $command"
  if ! HOME="$scratch/home" QT_QPA_PLATFORM=offscreen bash -euo pipefail -c "$command" > out.log 2>&1; then
    cat out.log
    echo "readme-check: this README command failed: $command"
    exit 1
  fi
done < commands.sh
echo "readme-check: $n commands ran"
