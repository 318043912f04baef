#!/usr/bin/env bash
# The field is checked only while a round holds it: a checked run that goes on from game over (seed
# 100 reaches it at frame 8815) to the score screen and back into a new round runs to its limit.
set -euo pipefail
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
out=$("$1" --headless --bot --bot-skill 0.4 --mode score_attack --seed 100 --data-dir "$dir" \
      --bot-send-score Tester --frames 12000 --check)
python3 -c 'import json,sys; d=json.loads(sys.argv[1]); assert d["frames"] == 12000, d["frames"]' "$out"
