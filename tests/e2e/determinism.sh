#!/usr/bin/env bash
# Two headless runs with the same seed and flags print the same JSON, and a recorded run
# replays to the same JSON, bit for bit; the field's hash every 100 frames is part of it, so the
# runs agree along the way and not only at the end.
set -euo pipefail
bolubo=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bolubo" --headless --field-hashes 100 "$@" > "$work/a.json"
"$bolubo" --headless --field-hashes 100 "$@" --record "$work/run.replay" > "$work/b.json"
"$bolubo" --headless --field-hashes 100 --replay "$work/run.replay" > "$work/c.json"
cmp "$work/a.json" "$work/b.json" || { echo "same seed, different runs:"; diff "$work/a.json" "$work/b.json"; exit 1; }
cmp "$work/a.json" "$work/c.json" || { echo "replay differs from the recorded run:"; diff "$work/a.json" "$work/c.json"; exit 1; }
python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); assert d["frames"] > 0, d' "$work/a.json"
echo "determinism: $(wc -c < "$work/a.json") bytes identical over run, rerun and replay"
