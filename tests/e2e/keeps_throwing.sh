#!/usr/bin/env bash
# Bot rounds keep throwing: for every throw and input type and a few seeds, a round still in
# play at the second frame bound has thrown more than it had at the first, and neither run is
# stopped by the bot's progress check. A freeze (a flight that never ends, a field state that
# never moves on) stops the count and fails here.
# Usage: keeps_throwing.sh BOLUBO FIRST_BOUND SECOND_BOUND SEED...
set -uo pipefail
bolubo=$1 first=$2 second=$3
shift 3
failed=0
# Prints "STATE THROWS" of a run, or "FAIL why".
summary() {
  local out rc
  out=$("$bolubo" --headless --bot --throw "$1" --input "$2" --seed "$3" --frames "$4")
  rc=$?
  ((rc == 0)) || { echo "FAIL exit-$rc"; return; }
  python3 -c 'import json,sys; d=json.loads(sys.argv[1]); print(d["state"], d["throws"])' "$out" 2>/dev/null ||
    echo "FAIL no-summary"
}
for throw in one two; do
  for input in tap flick; do
    for seed in "$@"; do
      read -r state_early early < <(summary "$throw" "$input" "$seed" "$first")
      read -r state late < <(summary "$throw" "$input" "$seed" "$second")
      verdict=ok
      if [[ "$state_early" == FAIL || "$state" == FAIL ]]; then
        verdict="FAIL ($early $late)"
      elif [[ "$state" == PLAY && "$late" -le "$early" ]]; then
        verdict="FAIL (stuck)"
      fi
      echo "--throw $throw --input $input --seed $seed: $early throws at frame $first, $late at $second ($state): $verdict"
      [[ "$verdict" == ok ]] || failed=1
    done
  done
done
exit "$failed"
