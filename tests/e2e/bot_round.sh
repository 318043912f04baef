#!/usr/bin/env bash
# A bot plays a round through the pointer with the field's invariants checked after every frame;
# the JSON must show a round that was really played. Usage: bot_round.sh BOLUBO MIN_THROWS MIN_LEVEL ARGS...
set -euo pipefail
bolubo=$1 min_throws=$2 min_level=$3
shift 3
out=$("$bolubo" --headless --bot --check "$@")
python3 - "$min_throws" "$min_level" "$out" <<'PY'
import json, sys
min_throws, min_level, d = int(sys.argv[1]), int(sys.argv[2]), json.loads(sys.argv[3])
field = d.pop("field")
print(d)
assert d["scene"] == "07_Main", "the bot did not reach a round"
assert d["throws"] >= min_throws, f"only {d['throws']} throws"
assert d["level"] >= min_level, f"level index {d['level']} < {min_level}"
assert len(field) == 40 and all(len(r) == len(field[0]) for r in field), "field rows malformed"
assert set("".join(field)) <= set("RBGYPo-|\\/*$x."), "unknown cell characters"
PY
