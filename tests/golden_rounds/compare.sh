#!/usr/bin/env bash
# Golden rounds: kept score-attack rounds to game over (both throw types, both input types, two
# seeds each), as the game keeps them for the leaderboard. Every replay worker given must play
# each NAME.round to the summary in NAME.json, so a round recorded by one build (compiler,
# optimisation, sanitizers) is judged the same by the service built any other way.
# Usage: compare.sh WORKER...   (bolubo-replay-worker executables)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
(($#)) || { echo "usage: $0 WORKER..."; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for worker in "$@"; do
    for round in "$here"/*.round; do
        name=$(basename "$round" .round)
        if ! "$worker" < "$round" > "$work/$name.raw" 2> "$work/$name.err"; then
            echo "$name: $worker failed"; cat "$work/$name.err"; failed=1; continue
        fi
        python3 -c 'import json,sys; print(json.dumps(json.load(sys.stdin), indent=1))' < "$work/$name.raw" > "$work/$name.json"
        if ! cmp -s "$here/$name.json" "$work/$name.json"; then
            echo "$name: $worker plays it to another summary than tests/golden_rounds/$name.json:"
            diff "$here/$name.json" "$work/$name.json" | head -20
            failed=1
        fi
    done
done
((failed)) || echo "golden rounds: $(ls "$here"/*.round | wc -l) rounds, each to its kept summary, by $# worker(s)"
exit $failed
