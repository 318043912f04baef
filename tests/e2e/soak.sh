#!/usr/bin/env bash
# Soak: many bot rounds across the four throw/input combinations, the three modes, bot skills and
# seeds, each to game over or a frame bound, every frame's invariants checked. A round fails on
# a non-zero exit (the bot's progress check included), a crash, a sanitizer report or a summary
# that is not a played round.
# Usage: soak.sh BOLUBO ROUNDS_PER_COMBINATION FRAMES
set -uo pipefail
bolubo=$1 per=${2:-20} frames=${3:-3000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
jobs=()
n=0
for throw in one two; do
  for input in tap flick; do
    for mode in normal expert score_attack; do
      for ((i = 0; i < per; i++)); do
        seed=$((1000 + n))
        skill=$(awk -v i="$i" 'BEGIN { printf "%.2f", (i % 4) / 3 }')
        # Every fourth round starts from start-up and taps through the menus.
        scene="--scene 07_Main"
        ((i % 4 == 0)) && scene=""
        jobs+=("$n --throw $throw --input $input --mode $mode --seed $seed --bot-skill $skill --frames $frames $scene")
        n=$((n + 1))
      done
    done
  done
done
run_one() {
  local bolubo=$1 work=$2 id=$3
  shift 3
  if "$bolubo" --headless --bot --check "$@" > "$work/$id.json" 2> "$work/$id.err" &&
     ! grep -q -E 'runtime error|AddressSanitizer|LeakSanitizer' "$work/$id.err" &&
     python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); assert d["frames"] > 0 and d["scene"] == "07_Main" and len(d["field"]) == 40' "$work/$id.json" 2>/dev/null; then
    echo pass
  else
    echo "FAIL: $*" >&2
    sed -n 1,20p "$work/$id.err" >&2
    echo fail
  fi
}
export -f run_one
printf '%s\n' "${jobs[@]}" | xargs -P "$(nproc)" -I{} bash -c 'run_one "$0" "$1" {}' "$bolubo" "$work" > "$work/results"
passed=$(grep -c '^pass$' "$work/results")
failed=$(grep -c '^fail$' "$work/results")
over=$(cat "$work"/*.json 2>/dev/null | grep -c '"state":"OVER"')
echo "soak: $n rounds of up to $frames frames, $over to game over"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
