#!/usr/bin/env bash
# A bot without skill loses its round, and the run ends by itself once the pop-up stands.
set -euo pipefail
out=$("$1" --headless --bot --bot-skill 0 --check --scene 07_Main --seed "${2:-1}")
python3 -c 'import json,sys; d=json.loads(sys.argv[1]); d.pop("field"); print(d); assert d["state"] == "OVER", d["state"]; assert d["frames"] < 36000' "$out"
