#!/usr/bin/env bash
# Bot rounds keep throwing: for every throw and input type and a few seeds, a round still in
# play at the second frame bound has thrown more than it had at the first. A freeze (a flight
# that never ends, a field state that never moves on) stops the count and fails here.
# Usage: keeps_throwing.sh BOLUBO FIRST_BOUND SECOND_BOUND SEED...
set -uo pipefail
bolubo=$1 first=$2 second=$3
shift 3
failed=0
summary() {
  "$bolubo" --headless --bot --throw "$1" --input "$2" --seed "$3" --frames "$4" |
    python3 -c 'import json,sys; d=json.load(sys.stdin); print(d["state"], d["throws"])'
}
for throw in one two; do
  for input in tap flick; do
    for seed in "$@"; do
      read -r _ early < <(summary "$throw" "$input" "$seed" "$first")
      read -r state late < <(summary "$throw" "$input" "$seed" "$second")
      verdict=ok
      if [[ -z "${early:-}" || -z "${late:-}" ]]; then
        verdict="FAIL (no summary)"
      elif [[ "$state" == PLAY && "$late" -le "$early" ]]; then
        verdict="FAIL (stuck)"
      fi
      echo "--throw $throw --input $input --seed $seed: $early throws at frame $first, $late at $second ($state): $verdict"
      [[ "$verdict" == ok ]] || failed=1
    done
  done
done
exit "$failed"
