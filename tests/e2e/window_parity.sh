#!/usr/bin/env bash
# The window and headless runs are one run: a bot round recorded in the window replays headless
# to the window's summary, a headless recording replays in the window to the headless summary,
# and --frames stops both at the same frame. Run under a display (tests/window/under_xvfb.sh).
# Usage: window_parity.sh BOLUBO
set -euo pipefail
bolubo=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/window-data" "$work/headless-data"
same() {  # same WHAT A B
    cmp -s "$2" "$3" || { echo "$1 differ:"; diff <(tr , '\n' < "$2") <(tr , '\n' < "$3") | head -20; exit 1; }
}
round=(--scene 07_Main --bot --frames 1500 --seed 4 --throw two --input flick)
"$bolubo" --fast --data-dir "$work/window-data" "${round[@]}" --record "$work/window.replay" > "$work/window.json"
"$bolubo" --headless --replay "$work/window.replay" > "$work/headless-replay.json"
same "the window's summary and its headless replay" "$work/window.json" "$work/headless-replay.json"

startup=(--bot --frames 1200 --seed 9 --mode expert --throw one)
"$bolubo" --headless "${startup[@]}" --record "$work/headless.replay" > "$work/headless.json"
"$bolubo" --fast --data-dir "$work/window-data2" --replay "$work/headless.replay" > "$work/window-replay.json"
same "the headless summary and its replay in the window" "$work/headless.json" "$work/window-replay.json"
python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); assert d["frames"] == 1200 and d["scene"] == "07_Main", d' "$work/window-replay.json"
echo "window parity: recordings replay to the same summary in the window and headless"
